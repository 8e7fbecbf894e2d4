// What a document asks of the model it paints when it is not in event mode.
#pragma once

#include "platform/drawlib/PaintTarget.h"
#include "platform/drawlib/ViewWindow.h"

#include <cstdint>

namespace drawlib {

class clsModel
{
public:
    virtual ~clsModel() = default;
    // The model window to paint.
    virtual ViewWindow Bounds() = 0;
    // Paints the screen or a frame onto cDoc.
    virtual void Painting(PaintTarget &cDoc) = 0;
    // Paints a printed page onto cDoc; sets bHasMorePages when another page follows.
    virtual void Printing(PaintTarget &cDoc, int32_t nPages, bool &bHasMorePages) = 0;
    // True once after the model changed.
    virtual bool Update() = 0;
};

} // namespace drawlib
