// The events a document raises in event mode.
#pragma once

#include "platform/drawlib/PaintTarget.h"

#include <QObject>

namespace drawlib {

class DocumentEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Paint onto cDoc; raised during Document::Draw, before it returns. Receivers must
    // connect directly and must not throw.
    void Painting(drawlib::PaintTarget &cDoc);
};

} // namespace drawlib
