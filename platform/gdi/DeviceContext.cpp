// The GDI-style device context: state handling and drawing with GDI's pixel rules.
#include "platform/gdi/DeviceContext.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>

#include <climits>
#include <cstdlib>
#include <utility>

namespace gdi {

namespace {

QPolygon toPolygon(std::span<const QPoint> points)
{
    return QPolygon(QList<QPoint>(points.begin(), points.end()));
}

// Accepts the corners in either order. The right and bottom edges are exclusive, as in GDI: 10 to
// 20 gives a width of 10, covering pixels 10 to 19.
QRect normalizedRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t l = qMin(left, right), r = qMax(left, right);
    const int32_t t = qMin(top, bottom), b = qMax(top, bottom);
    return QRect(l, t, r - l, b - t);
}

Qt::BrushStyle hatchPattern(int32_t hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
    }
}

// Dash patterns: cosmetic pens in pixels, geometric pens in multiples of their width.
QList<qreal> dashPattern(int32_t style, bool geometric)
{
    // QPen measures dashes in pen widths, so both kinds of list can be passed on as they are: thin
    // pens have width 1. An empty list means a solid line to toQPen().
    switch (style) {
    case PS_DASH: return geometric ? QList<qreal>{3, 1} : QList<qreal>{18, 6};
    case PS_DOT: return geometric ? QList<qreal>{1, 1} : QList<qreal>{3, 3};
    case PS_DASHDOT: return geometric ? QList<qreal>{3, 1, 1, 1} : QList<qreal>{9, 6, 3, 6};
    case PS_DASHDOTDOT: return geometric ? QList<qreal>{3, 1, 1, 1, 1, 1} : QList<qreal>{9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

} // namespace

DeviceContext::DeviceContext(QPaintDevice *device) : m_device(device)
{
    // Selected before the device is checked, so pen, brush and font are never null, even when
    // painting cannot begin; the drawing and measuring code dereferences them without a test.
    m_state.pen = std::static_pointer_cast<const Pen>(GetStockObject(BLACK_PEN));
    m_state.brush = std::static_pointer_cast<const Brush>(GetStockObject(WHITE_BRUSH));
    m_state.font = std::static_pointer_cast<const Font>(GetStockObject(SYSTEM_FONT));
    if (!device || !m_painter.begin(device))
        return;
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // Direct pixel access is limited to 32-bit formats, and to a pixel ratio of 1, where painter
    // coordinates equal pixel positions. The rasterizer is given the address of the image's
    // pixels, so the image must stay alive and keep its buffer while this context draws. Other
    // devices go through QPainter alone.
    if (device->devType() == QInternal::Image) {
        QImage *image = static_cast<QImage *>(device);
        const QImage::Format format = image->format();
        if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                || format == QImage::Format_ARGB32_Premultiplied)
            && image->devicePixelRatio() == 1.0)
            m_raster.emplace(image->bits(), image->bytesPerLine(), image->rect());
    }
}

DeviceContext::~DeviceContext()
{
    // begin() may have failed or never been called, in which case there is nothing to end.
    if (m_painter.isActive())
        m_painter.end();
}

// Replaces the selected object of the same type and returns the old one, which the caller can
// select again to undo the change. A null object changes nothing and returns null.
HGDIOBJ DeviceContext::SelectObject(const HGDIOBJ &object)
{
    if (!object)
        return nullptr;
    HGDIOBJ previous;
    // The type tag decides the cast, so an object's type() must match its real class.
    switch (object->type()) {
    case GdiObject::Type::Pen:
        previous = std::exchange(m_state.pen, std::static_pointer_cast<const Pen>(object));
        break;
    case GdiObject::Type::Brush:
        previous = std::exchange(m_state.brush, std::static_pointer_cast<const Brush>(object));
        break;
    case GdiObject::Type::Font:
        previous = std::exchange(m_state.font, std::static_pointer_cast<const Font>(object));
        break;
    }
    return previous;
}

HGDIOBJ DeviceContext::GetCurrentObject(GdiObject::Type type) const
{
    switch (type) {
    case GdiObject::Type::Pen: return m_state.pen;
    case GdiObject::Type::Brush: return m_state.brush;
    case GdiObject::Type::Font: return m_state.font;
    }
    return nullptr;
}

// Widths of 0 and 1 both draw one pixel, and at that width an inside-frame pen has no thickness to
// shift inward, so it counts as solid.
bool DeviceContext::thinSolidPen() const
{
    const int32_t style = m_state.pen->style();
    return m_state.pen->width() <= 1 && (style == PS_SOLID || style == PS_INSIDEFRAME);
}

// The selected pen as a QPen, built again only when another pen is selected.
const QPen &DeviceContext::qPen()
{
    // Comparing pointers is enough: pens are held as const, and m_qPenOf shares ownership, so the
    // address cannot be reused by a new pen while it is remembered here.
    if (m_qPenOf == m_state.pen)
        return m_qPen;
    m_qPenOf = m_state.pen;
    m_qPen = toQPen(*m_state.pen);
    return m_qPen;
}

QPen DeviceContext::toQPen(const Pen &pen)
{
    if (pen.style() == PS_NULL)
        return Qt::NoPen;
    QPen result(toQColor(pen.color()));
    const bool thin = pen.width() <= 1;
    // A cosmetic pen wider than one unit is always solid.
    const int32_t style = (thin || pen.isGeometric()) ? pen.style() : PS_SOLID;
    // For PS_DASH a geometric pen of width 4 draws 12 units and skips 4, while a thin cosmetic pen
    // draws 18 pixels and skips 6.
    const QList<qreal> dashes = dashPattern(style, pen.isGeometric());
    if (thin) {
        // Width 0 is raised to 1 as well, and the cosmetic flag keeps the line one pixel wide
        // under any painter transform.
        result.setWidth(1);
        result.setCosmetic(true);
        result.setCapStyle(Qt::FlatCap);
        result.setJoinStyle(Qt::MiterJoin);
    } else {
        result.setWidth(pen.width());
        Qt::PenCapStyle cap = Qt::RoundCap;
        // Round or square caps lengthen each dash by half a width at both ends, which would close
        // the one-width gaps of the geometric patterns; dashed pens are therefore flat, whatever
        // cap was asked for.
        if (!dashes.isEmpty() || pen.endCap() == PS_ENDCAP_FLAT)
            cap = Qt::FlatCap;
        else if (pen.endCap() == PS_ENDCAP_SQUARE)
            cap = Qt::SquareCap;
        result.setCapStyle(cap);
        result.setJoinStyle(pen.join() == PS_JOIN_BEVEL  ? Qt::BevelJoin
                            : pen.join() == PS_JOIN_MITER ? Qt::MiterJoin
                                                          : Qt::RoundJoin);
    }
    // Setting a pattern turns the QPen into a custom dash pen, so solid pens must skip this.
    if (!dashes.isEmpty())
        result.setDashPattern(dashes);
    return result;
}

// The selected brush as a QBrush, built again only when another brush is selected.
const QBrush &DeviceContext::qBrush()
{
    // Same caching by pointer as in qPen().
    if (m_qBrushOf == m_state.brush)
        return m_qBrush;
    m_qBrushOf = m_state.brush;
    const Brush &brush = *m_state.brush;
    switch (brush.kind()) {
    case Brush::Kind::Solid: m_qBrush = QBrush(toQColor(brush.color())); break;
    case Brush::Kind::Hatched: m_qBrush = QBrush(toQColor(brush.color()), hatchPattern(brush.hatch())); break;
    case Brush::Kind::Hollow: m_qBrush = Qt::NoBrush; break;
    }
    return m_qBrush;
}

// The image rasterizer when it draws the current drawing: a null or one-pixel solid pen,
// with withBrush a solid or hollow brush, and a clip of at most one rectangle.
ImageRaster *DeviceContext::raster(bool withBrush)
{
    // Null sends the caller to the QPainter path. A null pen is accepted here, so callers must
    // check for it themselves before they draw lines.
    if (!m_raster || !m_rasterClip || (m_state.pen->style() != PS_NULL && !thinSolidPen()))
        return nullptr;
    if (withBrush && m_state.brush->kind() == Brush::Kind::Hatched)
        return nullptr;
    return &*m_raster;
}

const ImageRaster *DeviceContext::layerRaster() const
{
    // Unlike raster(), this ignores the selected pen and brush, but it insists on plain copying,
    // because any other raster operation would have to combine with the pixels below.
    if (!m_raster || !m_rasterClip || m_state.rop2 != R2_COPYPEN)
        return nullptr;
    return &*m_raster;
}

// Sets the raster operation and background of the painter for a pen or brush drawing.
void DeviceContext::prepareFill()
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Engines without raster operations, and R2_COPYPEN on every engine, keep SourceOver, so an
    // XOR drawing comes out as a normal one there.
    if (m_painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        switch (m_state.rop2) {
        case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
        case R2_MERGEPENNOT: mode = QPainter::RasterOp_SourceOrNotDestination; break;
        case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
        default: break;
        }
    }
    // Setting painter state costs even when it does not change.
    if (m_painter.compositionMode() != mode)
        m_painter.setCompositionMode(mode);
    // In opaque mode Qt fills the gaps of dashed lines and hatches with the background colour,
    // which is why the colour is set here too.
    const Qt::BGMode bgMode = m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode;
    if (m_painter.backgroundMode() != bgMode)
        m_painter.setBackgroundMode(bgMode);
    const QColor background = toQColor(m_state.bkColor);
    if (m_painter.background().color() != background)
        m_painter.setBackground(background);
}

// For open lines; the brush is cleared so that one left by an earlier drawing has no effect.
void DeviceContext::preparePen()
{
    prepareFill();
    m_painter.setPen(qPen());
    m_painter.setBrush(Qt::NoBrush);
}

void DeviceContext::prepareBrush()
{
    prepareFill();
    m_painter.setPen(qPen());
    m_painter.setBrush(qBrush());
}

void DeviceContext::MoveTo(int32_t x, int32_t y)
{
    m_state.position = QPoint(x, y);
}

void DeviceContext::LineTo(int32_t x, int32_t y)
{
    const QPoint from = m_state.position;
    // The position moves before any early return, so the next LineTo() starts at the right point
    // even when nothing was drawn.
    m_state.position = QPoint(x, y);
    // The rasterizer exists only while painting.
    if (ImageRaster *raster = this->raster(false)) {
        // A null pen draws nothing but still counts as handled, so the painter path below is not
        // tried.
        if (m_state.pen->style() != PS_NULL) {
            raster->setColor(m_state.pen->color(), m_state.rop2);
            raster->line(from, m_state.position);
        }
        return;
    }
    if (!isValid())
        return;
    preparePen();
    m_painter.drawLine(from, m_state.position);
}

// Hands out a copy of the rasterizer set up for the selected pen and limited to the given rows.
// The copy has its own clip and colour, so m_raster keeps its settings. No value means the pen or
// the clip needs QPainter.
std::optional<ImageRaster> DeviceContext::lineRaster(const QRect &rows) const
{
    if (!m_raster || !m_rasterClip || (m_state.pen->style() != PS_NULL && !thinSolidPen()))
        return std::nullopt;
    ImageRaster strip = *m_raster;
    // A null pen gets an empty clip: the caller can draw as usual and no pixel changes. Otherwise
    // a clip of rows 0 to 99 and a strip of rows 50 to 149 leave rows 50 to 99.
    strip.setClip(m_state.pen->style() == PS_NULL ? QRect() : m_raster->clip() & rows);
    strip.setColor(m_state.pen->color(), m_state.rop2);
    return strip;
}

void DeviceContext::Polyline(std::span<const QPoint> points)
{
    if (!isValid() || points.size() < 2)
        return;
    if (ImageRaster *raster = this->raster(false)) {
        if (m_state.pen->style() != PS_NULL) {
            raster->setColor(m_state.pen->color(), m_state.rop2);
            // Joins neighbouring points only; n points give n - 1 lines and the last is not linked
            // back to the first.
            for (size_t i = 1; i < points.size(); ++i)
                raster->line(points[i - 1], points[i]);
        }
        return;
    }
    preparePen();
    m_painter.drawPolyline(toPolygon(points));
}

void DeviceContext::Polygon(std::span<const QPoint> points)
{
    if (!isValid() || points.size() < 2)
        return;
    if (ImageRaster *raster = this->raster(true)) {
        // The single count is a local that the span points to, which is fine because
        // rasterPolygons() finishes before it goes out of scope.
        const int32_t count = int32_t(points.size());
        rasterPolygons(*raster, points, std::span<const int32_t>(&count, 1));
        return;
    }
    prepareBrush();
    m_painter.drawPolygon(toPolygon(points), Qt::OddEvenFill);
}

// Draws the fill first and the outlines over it. The counts, taken in order, must add up to no
// more than the number of points, because they are used to index the points without a check.
void DeviceContext::rasterPolygons(
    ImageRaster &raster, std::span<const QPoint> points, std::span<const int32_t> counts)
{
    // raster(true) has already ruled out hatches, so a brush that is not solid is hollow here and
    // leaves the inside untouched.
    if (m_state.brush->kind() == Brush::Kind::Solid) {
        raster.setColor(m_state.brush->color(), m_state.rop2);
        raster.fillPolygons(points, counts);
    }
    if (m_state.pen->style() == PS_NULL)
        return;
    raster.setColor(m_state.pen->color(), m_state.rop2);
    size_t start = 0;
    for (int32_t count : counts) {
        // The last point is joined to the first: a polygon of 3 points starting at index 4 draws
        // 4-5, 5-6 and 6-4. Polygons of fewer than 2 points draw nothing, yet start still moves
        // past them.
        for (size_t i = 0; count >= 2 && i < size_t(count); ++i)
            raster.line(points[start + i], points[i + 1 < size_t(count) ? start + i + 1 : start]);
        start += size_t(count);
    }
}

void DeviceContext::PolyPolygon(std::span<const QPoint> points, std::span<const int32_t> counts)
{
    // The counts are checked against the points first, since both paths below slice the points by
    // them.
    if (!isValid() || !raster::polygonPointTotal(points, counts))
        return;
    if (ImageRaster *raster = this->raster(true)) {
        rasterPolygons(*raster, points, counts);
        return;
    }
    // All polygons go into one path so that the odd-even rule works across them: a square inside
    // another square becomes a hole. Drawn one by one, both would be filled.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    size_t start = 0;
    for (int32_t count : counts) {
        if (count >= 2) {
            // addPolygon() leaves the figure open, so without closeSubpath() the pen would miss
            // the edge back to the first point.
            path.addPolygon(QPolygonF(toPolygon(points.subspan(start, size_t(count)))));
            path.closeSubpath();
        }
        start += size_t(count);
    }
    prepareBrush();
    m_painter.drawPath(path);
}

// Fills a rectangle with a brush; hatches get the background colour between their lines
// in OPAQUE mode.
void DeviceContext::fillWithBrush(const QRect &rect, const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush)
        return;
    if (brush.style() != Qt::SolidPattern && m_state.bkMode == OPAQUE)
        m_painter.fillRect(rect, toQColor(m_state.bkColor));
    m_painter.fillRect(rect, brush);
}

void DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!isValid())
        return;
    // The box covers the outline as well: (10, 10, 20, 20) draws its border on pixels 10 and 19.
    const QRect box = normalizedRect(left, top, right, bottom);
    const QBrush brush = qBrush();
    prepareFill();
    // Without a pen the rectangle is one pixel smaller at the right and bottom, as in GDI: (10,
    // 10, 20, 20) fills pixels 10 to 18. A box one pixel wide or high therefore fills nothing.
    if (m_state.pen->style() == PS_NULL) {
        if (box.width() > 1 && box.height() > 1)
            fillWithBrush(box.adjusted(0, 0, -1, -1), brush);
        return;
    }
    // The fill leaves out the outline's pixels, so that a thin solid outline does not combine with
    // it under a raster operation. A box of 2 pixels or less in either direction has no inside.
    const QRect inside = box.adjusted(1, 1, -1, -1);
    if (inside.isValid())
        fillWithBrush(inside, brush);
    if (thinSolidPen()) {
        // The outline as four strips that do not overlap, so raster operations touch
        // every pixel once.
        const QColor color = toQColor(m_state.pen->color());
        // Here the outline is the whole box; separate strips would coincide in a box one pixel
        // wide and be drawn twice.
        if (box.width() <= 2 || box.height() <= 2) {
            m_painter.fillRect(box, color);
            return;
        }
        m_painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), color);
        m_painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), color);
        // The side strips skip the corners, which the top and bottom strips have drawn: a box 10
        // pixels high gets sides of 8.
        m_painter.fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), color);
        m_painter.fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), color);
        return;
    }
    // Wide and dashed pens need a real QPen. The inside is already filled, so the polygon is drawn
    // without a brush.
    m_painter.setPen(qPen());
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPolygon(QPolygon({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}));
}

void DeviceContext::FillRect(const RECT &rect, const HBRUSH &brush)
{
    // Unlike Rectangle(), reversed or empty edges are not put in order but draw nothing.
    if (!isValid() || !brush || rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    // qBrush() and prepareFill() read the selected state, so the given brush and plain copying are
    // swapped in for this one fill. Both are put back below, and there must be no return in
    // between.
    const HBRUSH selected = std::exchange(m_state.brush, brush);
    const int32_t rop = std::exchange(m_state.rop2, R2_COPYPEN);
    prepareFill();
    fillWithBrush(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), qBrush());
    m_state.brush = selected;
    m_state.rop2 = rop;
}

void DeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!isValid())
        return;
    // Boxes wider than the coordinate range hold no drawable ellipse.
    const int64_t width = std::llabs(int64_t(right) - left);
    const int64_t height = std::llabs(int64_t(bottom) - top);
    // The extents are taken in 64 bits because opposite ends of the int32_t range differ by more
    // than it holds. This check has to come before normalizedRect(), which subtracts in 32 bits.
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX)
        return;
    const QRect box = normalizedRect(left, top, right, bottom);
    const bool nullPen = m_state.pen->style() == PS_NULL;
    if (ImageRaster *raster = this->raster(true)) {
        // An empty optional tells the rasterizer to leave that part out: no fill for a hollow
        // brush, no outline for a null pen.
        std::optional<COLORREF> fill;
        if (m_state.brush->kind() == Brush::Kind::Solid)
            fill = m_state.brush->color();
        std::optional<COLORREF> outline;
        if (!nullPen)
            outline = m_state.pen->color();
        raster->ellipse(box, fill, outline, m_state.rop2);
        return;
    }
    prepareBrush();
    // The outline runs through the centres of the box's outer pixels.
    const QRectF centres = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    // A box 10 pixels wide gives an outline ellipse 9 wide, from 0.5 to 9.5. Without a pen it
    // shrinks by another half pixel on each side, to 8, from 1 to 9.
    m_painter.drawEllipse(nullPen ? centres.adjusted(0.5, 0.5, -0.5, -0.5) : centres);
}

// One border of DrawEdge: the flagged sides of box, top and left in one colour, then
// bottom and right in the other.
void DeviceContext::edgeRing(const QRect &box, int32_t flags, COLORREF topLeft, COLORREF bottomRight)
{
    // Sides drawn later win the corners they share, so the top-right and bottom-left pixels take
    // the second colour when all sides are flagged.
    const QColor light = toQColor(topLeft);
    const QColor dark = toQColor(bottomRight);
    if (flags & BF_TOP)
        m_painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), light);
    if (flags & BF_LEFT)
        m_painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), light);
    if (flags & BF_BOTTOM)
        m_painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), dark);
    if (flags & BF_RIGHT)
        m_painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), dark);
}

void DeviceContext::DrawEdge(const RECT &rect, int32_t edge, int32_t flags)
{
    if (!isValid() || rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    // Saved and restored because edges are always drawn plainly, whatever raster operation is
    // selected.
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRect box(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    // Shrinks the box only on flagged sides, so the inner border continues to the rectangle's edge
    // where no outer line was drawn. With only left and top flagged, a 10 x 10 box becomes 9 x 9,
    // moved by one pixel.
    const auto deflate = [&box, flags] {
        box.adjust(flags & BF_LEFT ? 1 : 0, flags & BF_TOP ? 1 : 0, flags & BF_RIGHT ? -1 : 0,
                   flags & BF_BOTTOM ? -1 : 0);
    };
    // Raised is tested first and wins if both outer flags are set; the inner pair below works the
    // same way.
    if (edge & BDR_RAISEDOUTER)
        edgeRing(box, flags, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
        edgeRing(box, flags, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    // With no outer border the inner one takes its place at the rectangle's edge.
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER))
        deflate();
    // The outer border may have used up a box that is only 1 or 2 pixels wide or high.
    if (!box.isEmpty()) {
        if (edge & BDR_RAISEDINNER)
            edgeRing(box, flags, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
        else if (edge & BDR_SUNKENINNER)
            edgeRing(box, flags, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    m_painter.restore();
}

// Pictures replace what lies beneath them (SRCCOPY) where the device composes; printers
// and PDF pages draw them over it.
void DeviceContext::copyComposition()
{
    const bool composes = m_painter.paintEngine()->hasFeature(QPaintEngine::PorterDuff);
    m_painter.setCompositionMode(composes ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
}

void DeviceContext::drawImage(const QRect &target, const QImage &source, const QRect &sourceRect)
{
    // Negative sizes count as empty, so they draw nothing and do not mirror the picture.
    if (!isValid() || source.isNull() || target.isEmpty() || sourceRect.isEmpty())
        return;
    m_painter.save();
    copyComposition();
    // Scaled pictures take the nearest source pixel, with no blending between neighbours.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(target, source, sourceRect);
    m_painter.restore();
}

void DeviceContext::BitBlt(
    int32_t x, int32_t y, int32_t width, int32_t height, const QImage &source, int32_t sx, int32_t sy)
{
    // Source and target have the same size, so nothing is scaled.
    drawImage(QRect(x, y, width, height), source, QRect(sx, sy, width, height));
}

void DeviceContext::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage &source,
                               int32_t sx, int32_t sy, int32_t sw, int32_t sh)
{
    drawImage(QRect(x, y, width, height), source, QRect(sx, sy, sw, sh));
}

void DeviceContext::TileBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage &source)
{
    if (!isValid() || source.isNull() || width <= 0 || height <= 0)
        return;
    m_painter.save();
    copyComposition();
    // A pen would widen the rectangle beyond width x height.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QBrush(source));
    // Brushes otherwise start at the painter's origin; this puts the tile's top-left pixel at (x,
    // y).
    m_painter.setBrushOrigin(x, y);
    m_painter.drawRect(QRect(x, y, width, height));
    m_painter.restore();
}

void DeviceContext::TextOut(int32_t x, int32_t y, const QString &text)
{
    if (!isValid() || text.isEmpty())
        return;
    const QFont &font = m_state.font->qFont();
    // Measured for the target device, so that the offsets below are in its units, on a printer as
    // well as on the screen.
    const QFontMetrics metrics(font, m_device);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();

    int left = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole. A text
    // 40 wide starts at -20 when centred, at -40 when right-aligned and at 0 otherwise.
    if ((m_state.textAlign & TA_CENTER) == TA_CENTER)
        left = -width / 2;
    else if ((m_state.textAlign & TA_CENTER) == TA_RIGHT)
        left = -width;
    // Distance from y down to the baseline. With an ascent of 12 and a descent of 4 it is 12 for
    // top alignment, 0 for baseline and -4 for bottom.
    int baseline = metrics.ascent();
    if ((m_state.textAlign & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if ((m_state.textAlign & TA_BASELINE) == TA_BOTTOM)
        baseline = -metrics.descent();

    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Qt's own text background stays off; the opaque box is filled by hand below, so that it
    // matches the measured width and height.
    m_painter.setBackgroundMode(Qt::TransparentMode);
    // Moving the origin to the reference point first makes the text turn around that point, and
    // the alignment offsets turn with it.
    m_painter.translate(x, y);
    // Escapement counts tenths of a degree counterclockwise, while QPainter turns clockwise for
    // positive angles: 900 becomes -90 and the text runs upward.
    if (const int32_t escapement = m_state.font->logFont().escapement; escapement != 0)
        m_painter.rotate(-escapement / 10.0);
    if (m_state.bkMode == OPAQUE)
        m_painter.fillRect(QRect(left, baseline - metrics.ascent(), width, height), toQColor(m_state.bkColor));
    m_painter.setFont(font);
    m_painter.setPen(toQColor(m_state.textColor));
    m_painter.drawText(QPoint(left, baseline), text);
    m_painter.restore();
}

QSize DeviceContext::GetTextExtentPoint32(const QString &text)
{
    // Uses the same metrics as TextOut(), so the size matches its opaque box; escapement is not
    // taken into account.
    const QFontMetrics metrics(m_state.font->qFont(), m_device);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

int32_t DeviceContext::SetTextAlign(int32_t align)
{
    return std::exchange(m_state.textAlign, align);
}

COLORREF DeviceContext::SetTextColor(COLORREF color)
{
    return std::exchange(m_state.textColor, color);
}

COLORREF DeviceContext::SetBkColor(COLORREF color)
{
    return std::exchange(m_state.bkColor, color);
}

int32_t DeviceContext::SetBkMode(int32_t mode)
{
    // An unknown mode leaves the state alone. The result 0 is distinct from both valid modes, so
    // callers can tell a refusal from a previous mode.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_state.bkMode, mode);
}

int32_t DeviceContext::SetROP2(int32_t rop)
{
    // Limited to the operations prepareFill() can translate; any other is refused with 0 and the
    // current one stays.
    if (rop != R2_COPYPEN && rop != R2_XORPEN && rop != R2_MERGEPENNOT && rop != R2_NOT)
        return 0;
    return std::exchange(m_state.rop2, rop);
}

// Carries the clip of m_state over to the painter and the rasterizer. It must run after every
// change of that clip, because neither of them reads m_state.
void DeviceContext::applyClip()
{
    if (!isValid())
        return;
    // An empty region still counts as a clip and hides everything; only a missing one turns
    // clipping off.
    if (m_state.clip)
        m_painter.setClipRegion(*m_state.clip);
    else
        m_painter.setClipping(false);
    if (m_raster) {
        const QRect image(0, 0, m_device->width(), m_device->height());
        // The rasterizer clips to one rectangle. For a region of several, this flag makes raster()
        // return null, and QPainter does the clipping.
        m_rasterClip = !m_state.clip || m_state.clip->rectCount() <= 1;
        // Cutting to the image's bounds keeps the rasterizer from writing outside the pixel buffer
        // when the clip is larger than the image.
        m_raster->setClip(m_state.clip ? m_state.clip->boundingRect() & image : image);
    }
}

void DeviceContext::SelectClipRgn(const Region *region)
{
    if (region)
        m_state.clip = region->qRegion();
    else
        m_state.clip.reset();
    applyClip();
}

void DeviceContext::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const QRegion rect(normalizedRect(left, top, right, bottom));
    // Repeated calls can only shrink the clip: (0, 0, 100, 100) followed by (50, 50, 200, 200)
    // leaves pixels 50 to 99.
    m_state.clip = m_state.clip ? m_state.clip->intersected(rect) : rect;
    applyClip();
}

// Returns the level that RestoreDC() accepts to come back to this state; the first save is level
// 1.
int32_t DeviceContext::SaveDC()
{
    m_saved.push_back(m_state);
    return int32_t(m_saved.size());
}

bool DeviceContext::RestoreDC(int32_t level)
{
    const int64_t count = int64_t(m_saved.size());
    // Positive levels count from the oldest save, negative ones from the newest. With three saves,
    // level 1 is index 0 and level -1 is index 2.
    const int64_t index = level < 0 ? count + level : int64_t(level) - 1;
    if (level == 0 || index < 0 || index >= count)
        return false;
    // Copied before the list is cut, since the cut removes this entry together with all newer
    // ones.
    m_state = m_saved[size_t(index)];
    m_saved.resize(size_t(index));
    // Only the clip has to be pushed to the painter at once; pen, brush, colours and raster
    // operation are read from m_state by the next drawing.
    applyClip();
    return true;
}

int32_t DeviceContext::GetDeviceCaps(int32_t index) const
{
    if (!m_device)
        return 0;
    switch (index) {
    case HORZRES: return m_device->width();
    case VERTRES: return m_device->height();
    case HORZSIZE: return m_device->widthMM();
    case VERTSIZE: return m_device->heightMM();
    case LOGPIXELSX: return m_device->logicalDpiX();
    case LOGPIXELSY: return m_device->logicalDpiY();
    default: return 0;
    }
}

namespace {

// From an image's dots per metre when it has them, else from dpi (96 when unknown).
double pixelsPerMm(double dotsPerMetre, int dpi)
{
    // An image with 3780 dots per metre gives 3.78 pixels per millimetre, about the same as 96
    // dpi.
    if (dotsPerMetre > 0)
        return dotsPerMetre / 1000.0;
    return (dpi > 0 ? dpi : 96) / 25.4;
}

} // namespace

double DeviceContext::PixelsPerMmX() const
{
    // The cast gives null for a missing device as well as for one that is not an image; both then
    // pass 0 dots and fall back to the dpi.
    const auto *image = dynamic_cast<const QImage *>(m_device);
    return pixelsPerMm(image ? image->dotsPerMeterX() : 0,
                       m_device ? m_device->physicalDpiX() : 0);
}

double DeviceContext::PixelsPerMmY() const
{
    const auto *image = dynamic_cast<const QImage *>(m_device);
    return pixelsPerMm(image ? image->dotsPerMeterY() : 0,
                       m_device ? m_device->physicalDpiY() : 0);
}

} // namespace gdi
