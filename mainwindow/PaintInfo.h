// The record of one paint of the scene: what the drawing steps drew, read by the legends
// so they always show the scales and contour range of the same paint.
#pragma once

#include "platform/gdi/GdiObject.h"

#include <cstdint>
#include <memory>

class SceneStrips;

struct PaintInfo
{
    bool Printing = false;
    gdi::HBRUSH BackgroundBrush;
    double DisplacementScale = 0;
    double VectorScale = 0;
    float ContourMax = 0;
    float ContourMin = 0;
    int32_t ContourDivisions = 0;
    // The elements sorted into strips of device rows, made by the first step that draws
    // strips on several threads (SceneStrips::of).
    std::shared_ptr<const SceneStrips> Strips;
};
