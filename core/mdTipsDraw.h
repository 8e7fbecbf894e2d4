// Drawing helpers of every painter: selecting pens, brushes and fonts and getting the
// previous object back, restoring it, text extents and anchored text, point sizes in
// pixels and the top-most state of a window.
//
// A painter keeps the handle a Select procedure returns, draws, and passes the handle to
// RestoreObject, which puts it back and releases the object the Select procedure made.
#pragma once

#include "core/StdFont.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

class QWidget;

namespace mdTips {

// Selects a new cosmetic pen (CreatePen); returns the previous pen.
gdi::HGDIOBJ SelectPen(gdi::DeviceContext &hDC, int32_t color, int32_t width, int32_t style);
// Selects a new brush: solid for style 8 or a negative style, else hatched with the style
// as hatch (0 horizontal .. 5 diagonal cross); returns the previous brush. A style that
// is no hatch selects nothing and returns null.
gdi::HGDIOBJ SelectBrush(gdi::DeviceContext &hDC, int32_t color, int32_t style);
// Selects a font made from font, its cell height the point size at hDC's vertical
// resolution, turned by angle tenths of a degree; returns the previous font.
gdi::HGDIOBJ SelectFont(gdi::DeviceContext &hDC, const StdFont &font, int32_t angle);
// Selects handle again; the object it replaces is released.
void RestoreObject(gdi::DeviceContext &hDC, const gdi::HGDIOBJ &handle);

// The logical font of a font object at a cell height (face cut to whole characters of at
// most 31 ANSI bytes).
gdi::LogFont LogFontOf(const StdFont &font, int32_t height, int32_t angle);

// Extent of text in the selected font.
void GetTextSize(gdi::DeviceContext &hDC, const QString &text, int32_t &width, int32_t &height);
// Draws text so that the anchor point of its box lies at (x, y). Anchors are laid out
// like a telephone keypad: 1 top-left, 2 top centre, 3 top-right, 4 middle left,
// 5 centre, 6 middle right, 7 bottom-left, 8 bottom centre, 9 bottom-right; any other
// code draws like 1. Needs the default text alignment (TA_TOP | TA_LEFT).
void DrawTextAt(gdi::DeviceContext &hDC, int32_t x, int32_t y, const QString &text, int32_t anchor);
// Pixels of a size in points: the whole number of points (halves to even) times the
// vertical pixels per inch, over 72, rounded (MulDiv). 0 for a size that is no number.
int32_t PointToPixel(gdi::DeviceContext &hDC, float points);
// The same at a vertical resolution of pixelsPerInch (a reference device's, kept after
// its context is gone).
int32_t PointToPixel(int32_t pixelsPerInch, float points);

// A white picture of size for a sample in widget, at the resolution widget is shown at
// (so lengths in millimetres come out as they look on the screen).
QImage BlankPicture(const QWidget &widget, QSize size);

// Puts the window into the top-most band (release false) or out of it (release true) on
// its existing native window: its id, place, size, visibility and activation are kept.
void SetTopMost(QWidget &window, bool release);

// Keeps the window manager's top-most band (on X11 _NET_WM_STATE_ABOVE) on the window
// while it is top-most: at each exposure, the band is asked for again when the manager's
// state lacks it. A window hidden and shown again in one pass may reach a manager that
// releases it after the show and takes it back without the band. Called again, or
// without an X11 display, it does nothing.
void KeepTopMost(QWidget &window);

} // namespace mdTips
