// Values and small helpers of the GDI-style drawing layer: colours, constants, rectangles.
#pragma once

#include <QColor>

#include <cstdint>
#include <optional>

namespace gdi {

// A GDI colour value 0x00BBGGRR.
using COLORREF = int32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The one mapping of GDI colour values to Qt colours (the top byte is ignored).
QColor toQColor(COLORREF color);
COLORREF fromQColor(const QColor &color);

// A rectangle with GDI's fields; Right and Bottom lie just outside it when drawn.
struct RECT
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    friend bool operator==(const RECT &, const RECT &) = default;
};

// a * b / c with a 64-bit intermediate, rounded half away from zero;
// -1 when c is 0 or the result does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Pen styles; PS_GEOMETRIC is or-ed in by geometric pens, with their end cap and join.
enum : int32_t {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_STYLE_MASK = 0x0F,
    PS_ENDCAP_ROUND = 0x0000,
    PS_ENDCAP_SQUARE = 0x0100,
    PS_ENDCAP_FLAT = 0x0200,
    PS_ENDCAP_MASK = 0x0F00,
    PS_JOIN_ROUND = 0x0000,
    PS_JOIN_BEVEL = 0x1000,
    PS_JOIN_MITER = 0x2000,
    PS_JOIN_MASK = 0xF000,
    PS_GEOMETRIC = 0x00010000,
};

// Hatch styles of hatched brushes.
enum : int32_t {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

// Stock objects.
enum StockObject : int32_t {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
};

// Text alignment flags of SetTextAlign.
enum : int32_t {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

// Background modes.
enum : int32_t {
    TRANSPARENT = 1,
    OPAQUE = 2,
};

// Raster operations of SetROP2 that this layer draws with.
enum : int32_t {
    R2_NOT = 6,          // ~destination
    R2_XORPEN = 7,       // destination ^ pen
    R2_COPYPEN = 13,     // pen
    R2_MERGEPENNOT = 14, // pen | ~destination
};

// Polygon fill mode of polygon regions.
enum : int32_t {
    ALTERNATE = 1,
    WINDING = 2,
};

// Device capabilities of GetDeviceCaps.
enum : int32_t {
    HORZSIZE = 4,   // width in millimetres
    VERTSIZE = 6,   // height in millimetres
    HORZRES = 8,    // width in device units
    VERTRES = 10,   // height in device units
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
};

// System colours of GetSysColor.
enum : int32_t {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_3DFACE = 15,
    COLOR_BTNFACE = COLOR_3DFACE,
    COLOR_3DSHADOW = 16,
    COLOR_3DHILIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};

// Edges of DrawEdge: the outer and inner border of a raised or sunken frame.
enum : int32_t {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
};

// Sides of DrawEdge.
enum : int32_t {
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
};

// The colour of a system colour index, from the application's palette: the window and
// its text, and the face, highlight, light, shadow and dark shadow of three-dimensional
// frames; 0 for other indexes.
COLORREF GetSysColor(int32_t index);
// Width of the primary screen in pixels (GetSystemMetrics(SM_CXSCREEN)); 0 without one.
int32_t screenWidth();

} // namespace gdi
