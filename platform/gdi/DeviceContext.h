// A GDI-style device context over QPainter: selected objects, current position, text
// alignment and colours, raster operation, clip region and a save/restore stack, drawing
// with GDI's pixel rules on any paint device (view pictures, frames, printed pages).
//
// On a 32-bit image (RGB32, ARGB32, premultiplied ARGB32) at a device pixel ratio of 1,
// lines, polylines, polygons and poly-polygons drawn with a null or one-pixel solid pen,
// a solid or hollow brush and no clip or a rectangular one are drawn by ImageRaster,
// which sets the pixel rules (RasterScan.h): a line leaves out its end pixel in every
// direction; a fill takes the pixels whose centres lie inside (alternate fill; a centre
// exactly on a slanted side counts as lying left of it); an outline is the pen's line along
// each side. Fills agree with QPainter's but at centres exactly on a slanted side, where
// QPainter's fixed-point edges fall either way; QPainter's one-pixel lines leave out the
// rightmost or lowest pixel rather than the end pixel and round differently. Other
// drawings, and all drawing on other devices, go through QPainter.
#pragma once

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageRaster.h"
#include "platform/gdi/Region.h"

#include <QPainter>
#include <QPoint>
#include <QSize>

#include <optional>
#include <span>
#include <vector>

class QImage;
class QPaintDevice;

namespace gdi {

class DeviceContext
{
public:
    // Starts painting on the device with GDI's defaults: BLACK_PEN, WHITE_BRUSH,
    // SYSTEM_FONT, black text on an opaque white background, R2_COPYPEN, TA_TOP | TA_LEFT,
    // no clip, current position (0, 0). The device is not cleared.
    explicit DeviceContext(QPaintDevice *device);
    ~DeviceContext();
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    // False when the device cannot be painted on; drawing then does nothing.
    bool isValid() const { return m_painter.isActive(); }
    QPaintDevice *device() const { return m_device; }

    // Selects a pen, brush or font and returns the one of its kind selected before;
    // a null handle selects nothing and returns null.
    HGDIOBJ SelectObject(const HGDIOBJ &object);
    HGDIOBJ GetCurrentObject(GdiObject::Type type) const;

    void MoveTo(int32_t x, int32_t y);
    QPoint GetCurrentPosition() const { return m_state.position; }
    // A line from the current position to (x, y), the end point's pixel left out; the
    // current position moves to (x, y).
    void LineTo(int32_t x, int32_t y);
    // For lines drawn on several threads at once: a copy of the rasterizer limited to rows,
    // set to the selected pen's colour and raster operation, where LineTo would draw with
    // the rasterizer (a null pen gives a copy that draws nothing); nullopt where it would
    // draw through QPainter. Copies over disjoint rows may draw at once while nothing else
    // draws on this context; the current position stays.
    std::optional<ImageRaster> lineRaster(const QRect &rows) const;
    // Connected lines; the last point's pixel is left out. The current position stays.
    void Polyline(std::span<const QPoint> points);
    // A closed polygon filled with the brush (alternate fill) and outlined with the pen.
    void Polygon(std::span<const QPoint> points);
    // Several closed polygons, counts[i] points each, filled together (alternate fill:
    // where they overlap an even number of times they are not filled) and outlined.
    void PolyPolygon(std::span<const QPoint> points, std::span<const int32_t> counts);
    // A rectangle outlined with the pen and filled with the brush, covering the pixels
    // from (left, top) up to, not including, (right, bottom); with a null pen one pixel
    // less in each direction. The corners may come in any order.
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Fills the pixels of rect (right and bottom excluded) with brush, whatever pen or
    // raster operation is selected.
    void FillRect(const RECT &rect, const HBRUSH &brush);
    // The ellipse inscribed in the rectangle from (left, top) up to, not including,
    // (right, bottom), outlined with the pen and filled with the brush; with a null pen
    // the outline's pixels are left out. The corners may come in any order.
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // A three-dimensional frame along the given sides (BF_*) of rect, inside it: the
    // outer and inner border of edge (BDR_*, EDGE_RAISED, EDGE_SUNKEN), one pixel each,
    // in the system's three-dimensional colours; top and left first, then bottom and
    // right over the corners they share.
    void DrawEdge(const RECT &rect, int32_t edge, int32_t flags);

    // Copies of a picture's pixels (SRCCOPY), inside the clip. BitBlt: the width x height
    // pixels at (sx, sy) of source to (x, y). StretchBlt: the sw x sh pixels at (sx, sy)
    // scaled onto the width x height rectangle at (x, y), nearest pixels. TileBlt: the
    // rectangle filled with whole copies of source side by side, the first at (x, y), in
    // one drawing (as a row-by-row loop of BitBlt calls would leave it).
    void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage &source, int32_t sx, int32_t sy);
    void StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage &source,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh);
    void TileBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage &source);

    // Text at the reference point (x, y), placed by the text alignment, in the text
    // colour, on the background colour when the background mode is OPAQUE.
    void TextOut(int32_t x, int32_t y, const QString &text);
    // Width (advance) and height (cell height) of the text in the selected font.
    QSize GetTextExtentPoint32(const QString &text);

    int32_t SetTextAlign(int32_t align);
    int32_t GetTextAlign() const { return m_state.textAlign; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int32_t SetBkMode(int32_t mode);
    int32_t GetBkMode() const { return m_state.bkMode; }
    // R2_COPYPEN, R2_XORPEN, R2_MERGEPENNOT or R2_NOT; applies to lines, polygons and
    // rectangles. Devices without raster operations (printers) always copy.
    int32_t SetROP2(int32_t rop);
    int32_t GetROP2() const { return m_state.rop2; }

    // Replaces the clip region by a copy of region; null removes clipping.
    void SelectClipRgn(const Region *region);
    // Narrows the clip region to the rectangle (right and bottom excluded).
    void IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Saves the whole state; returns its level (1 for the first save), 0 on failure.
    int32_t SaveDC();
    // Restores the state of a level (> 0) or the state saved -level saves ago (< 0),
    // dropping the states saved after it. False when there is no such state.
    bool RestoreDC(int32_t level);

    // HORZRES, VERTRES, HORZSIZE, VERTSIZE, LOGPIXELSX, LOGPIXELSY; 0 for others.
    int32_t GetDeviceCaps(int32_t index) const;
    // Device pixels per millimetre across and down, from the device's resolution (an
    // image's dots per metre), never from its size in millimetres: always above 0.
    double PixelsPerMmX() const;
    double PixelsPerMmY() const;

private:
    friend class PolygonLayers;

    struct State
    {
        HPEN pen;
        HBRUSH brush;
        HFONT font;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        int32_t bkMode = OPAQUE;
        int32_t rop2 = R2_COPYPEN;
        int32_t textAlign = TA_TOP | TA_LEFT;
        QPoint position;
        std::optional<QRegion> clip;
    };

    ImageRaster *raster(bool withBrush);
    // The image rasterizer when it draws solid polygons in R2_COPYPEN; null otherwise.
    const ImageRaster *layerRaster() const;
    void rasterPolygons(ImageRaster &raster, std::span<const QPoint> points, std::span<const int32_t> counts);
    void preparePen();
    void prepareBrush();
    void prepareFill();
    void applyClip();
    void fillWithBrush(const QRect &rect, const QBrush &brush);
    void edgeRing(const QRect &box, int32_t flags, COLORREF topLeft, COLORREF bottomRight);
    void copyComposition();
    void drawImage(const QRect &target, const QImage &source, const QRect &sourceRect);
    const QPen &qPen();
    const QBrush &qBrush();
    static QPen toQPen(const Pen &pen);
    bool thinSolidPen() const;

    QPaintDevice *m_device;
    QPainter m_painter;
    std::optional<ImageRaster> m_raster; // set on 32-bit images
    bool m_rasterClip = true;            // the clip is none or one rectangle
    State m_state;
    std::vector<State> m_saved;
    HPEN m_qPenOf; // the pen m_qPen was built for
    QPen m_qPen;
    HBRUSH m_qBrushOf;
    QBrush m_qBrush;
};

} // namespace gdi
