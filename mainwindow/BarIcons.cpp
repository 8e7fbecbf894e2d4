// The tools' 16 by 16 images: simple shapes drawn with QPainter on a transparent ground,
// some of their pieces shared with the graph window's tool bar.
#include "mainwindow/BarIcons.h"

#include "core/BarPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>
#include <initializer_list>
#include <map>

namespace BarIcons {

namespace {

using BarPictures::magnifier;
using BarPictures::Outline;
using BarPictures::page;
using BarPictures::Paper;
using BarPictures::textLines;

// The front flap's colour; openFolder darkens it for the back, so the two parts stay apart.
const QColor Folder(236, 196, 72);

void zoom(QPainter &p, bool in)
{
    // The bar reaches 2.5 to each side of this centre, from x = 4 to 9, and the upright one that
    // turns the minus into a plus does the same from y = 4 to 9.
    const QPointF centre(6.5, 6.5);
    magnifier(p, centre, 5);
    p.setPen(QPen(Outline, 1.5));
    p.drawLine(centre + QPointF(-2.5, 0), centre + QPointF(2.5, 0));
    if (in)
        p.drawLine(centre + QPointF(0, -2.5), centre + QPointF(0, 2.5));
}

void openFolder(QPainter &p)
{
    // Outlines in these images mostly sit on half coordinates: a pen one pixel wide centred on 3.5
    // covers exactly the pixel from 3 to 4, where one centred on 3 would straddle two.
    p.setPen(QPen(Outline, 1));
    p.setBrush(Folder.darker(115));
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {7.5, 5.5}, {13.5, 5.5}, {13.5, 13.5},
                             {1.5, 13.5}}));
    p.setBrush(Folder);
    // Drawn second so that it hides the lower part of the back. Its top edge is shifted 3 to the
    // right of its bottom edge, which makes the folder look open.
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}}));
}

void preview(QPainter &p)
{
    page(p, QRectF(1.5, 0.5, 10, 13));
    textLines(p, 3.5, 9.5, 3.5, 3);
    // Comes last because it overlaps the page and its lines.
    magnifier(p, QPointF(9.5, 9.5), 3.2);
}

void pageSetup(QPainter &p)
{
    page(p, QRectF(2.5, 0.5, 11, 15));
    p.setPen(QPen(QColor(30, 90, 200), 1, Qt::DotLine));
    // The dotted rectangle must stay hollow, or its fill would cover the page. It lies 2 inside
    // the page on all four sides, like print margins.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.5, 2.5, 7, 11));
}

// A frame with its corners marked: the whole mesh in view.
void wholeView(QPainter &p)
{
    p.setPen(QPen(QColor(30, 90, 200), 1.2));
    p.setBrush(QColor(220, 235, 255));
    p.drawPolygon(QPolygonF({{4.5, 11.5}, {8, 4.5}, {11.5, 11.5}}));
    p.setPen(QPen(Outline, 1.5));
    for (const QPointF corner : {QPointF(1, 1), QPointF(15, 1), QPointF(15, 15), QPointF(1, 15)}) {
        // The signs turn both arms inwards: the corner (15, 1) gets dx = -4 and dy = 4, so its
        // arms end at (11, 1) and (15, 5).
        const qreal dx = corner.x() < 8 ? 4 : -4;
        const qreal dy = corner.y() < 8 ? 4 : -4;
        p.drawLine(corner, corner + QPointF(dx, 0));
        p.drawLine(corner, corner + QPointF(0, dy));
    }
}

// A legend bar with scale ticks: the contour range.
void contourValues(QPainter &p)
{
    // Runs down the bar from red to blue. The bar reaches half a pixel beyond the ramp at both
    // ends, where the gradient goes on with its end colours.
    QLinearGradient ramp(0, 1, 0, 15);
    ramp.setColorAt(0, QColor(220, 30, 30));
    ramp.setColorAt(0.5, QColor(240, 220, 40));
    ramp.setColorAt(1, QColor(30, 60, 220));
    p.setPen(QPen(Outline, 1));
    p.setBrush(ramp);
    p.drawRect(QRectF(2.5, 0.5, 6, 15));
    for (qreal y : {1.5, 5.5, 9.5, 13.5})
        p.drawLine(QPointF(9.5, y), QPointF(13.5, y));
}

void playTriangle(QPainter &p, const QRectF &box, const QColor &colour)
{
    // The box's left edge is the base and the middle of its right edge the tip: the box (4, 2.5,
    // 9, 11) of the restart tool gives (4, 2.5), (13, 8) and (4, 13.5).
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({box.topLeft(), QPointF(box.right(), box.center().y()),
                             box.bottomLeft()}));
}

void slideShow(QPainter &p)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(1.5, 1.5, 13, 10));
    // Both legs start at the middle of the screen's lower edge and spread 3 to either side.
    p.drawLine(QPointF(8, 11.5), QPointF(5, 15));
    p.drawLine(QPointF(8, 11.5), QPointF(11, 15));
    playTriangle(p, QRectF(6, 3.5, 4.5, 6), QColor(40, 160, 60));
}

void helpBook(QPainter &p)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(40, 90, 180));
    p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(3.5, 12.5, 10, 2));
    QFont font = p.font();
    // A size in pixels keeps the question mark fitted to the 16-pixel image whatever the
    // resolution; a point size would vary with it.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    // Text takes its colour from the pen, not the brush.
    p.setPen(Paper);
    p.drawText(QRectF(2.5, 0, 11, 12), Qt::AlignCenter, QStringLiteral("?"));
}

void helpSearch(QPainter &p)
{
    page(p, QRectF(0.5, 0.5, 10, 13));
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 90, 180));
    // The mark keeps to the upper left of the page, clear of the magnifier's centre at (9.5, 9.5).
    p.drawText(QRectF(0.5, 0, 7, 9), Qt::AlignCenter, QStringLiteral("?"));
    magnifier(p, QPointF(9.5, 9.5), 3.2);
}

void pauseBars(QPainter &p)
{
    p.setPen(QPen(QColor(20, 50, 140), 1));
    p.setBrush(QColor(50, 100, 210));
    // The bars span 3.5 to 6.5 and 9.5 to 12.5, which centres the pair on x = 8.
    p.drawRect(QRectF(3.5, 2.5, 3, 11));
    p.drawRect(QRectF(9.5, 2.5, 3, 11));
}

void stopSquare(QPainter &p)
{
    p.setPen(QPen(QColor(130, 20, 20), 1));
    p.setBrush(QColor(210, 40, 40));
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

// Sliders: the slide-show settings.
void settings(QPainter &p)
{
    // Each pair holds a rail's height and its knob's centre. Only the first needs its type spelled
    // out: it fixes the list's element type as a pair of doubles, to which the others convert.
    for (const auto &[y, knob] : {std::pair{3.5, 10.5}, {8, 5.5}, {12.5, 8.5}}) {
        p.setPen(QPen(Outline, 1));
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        p.setBrush(QColor(230, 150, 40));
        p.drawRect(QRectF(knob - 1.5, y - 2, 3, 4));
    }
}

void filmStrip(QPainter &p, const QRectF &strip)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(70, 70, 70));
    p.drawRect(strip);
    // An outline would swallow holes only 1.5 wide.
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    // For the strip from 0.5 to 15.5 the holes start at 2, 5, 8, 11 and 14, the last one ending on
    // the lower edge; 17 is past the limit of 14.5.
    for (qreal y = strip.top() + 1.5; y < strip.bottom() - 1; y += 3) {
        p.drawRect(QRectF(strip.left() + 1, y, 1.5, 1.5));
        p.drawRect(QRectF(strip.right() - 2.5, y, 1.5, 1.5));
    }
    p.setBrush(QColor(150, 200, 240));
    // The picture between the holes takes what 3.5 on either side leaves, so a strip must be wider
    // than 7; one of width 10 leaves 3.
    p.drawRect(QRectF(strip.left() + 3.5, strip.top() + 1.5, strip.width() - 7, strip.height() - 3));
}

void exportMovie(QPainter &p)
{
    filmStrip(p, QRectF(0.5, 0.5, 10, 15));
    p.setPen(QPen(QColor(30, 140, 50), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Starts inside the strip and ends beyond its right edge at 10.5, so the arrow points out of
    // the film.
    p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
    p.drawPolyline(QPolygonF({{11.5, 5}, {14.5, 8}, {11.5, 11}}));
}

// Two arrows pressing a block together: compression.
void compress(QPainter &p)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(150, 200, 240));
    p.drawRect(QRectF(5.5, 4.5, 5, 7));
    p.setPen(QPen(QColor(200, 60, 30), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tips stop at x = 4 and 12, each 1.5 short of the block.
    p.drawLine(QPointF(0.5, 8), QPointF(4, 8));
    p.drawPolyline(QPolygonF({{2, 6}, {4, 8}, {2, 10}}));
    p.drawLine(QPointF(15.5, 8), QPointF(12, 8));
    p.drawPolyline(QPolygonF({{14, 6}, {12, 8}, {14, 10}}));
}

// A strip shading from black at the left through the given colours to white.
void colourStrip(QPainter &p, std::initializer_list<QColor> middle)
{
    QLinearGradient ramp(1, 0, 15, 0);
    ramp.setColorAt(0, Qt::black);
    qreal position = 0;
    // Spaces the given colours evenly between the black and white ends: one lands at 0.5, two at
    // 1/3 and 2/3. With none the loop adds nothing and the strip runs straight from black to
    // white.
    const qreal step = 1.0 / (middle.size() + 1);
    for (const QColor &colour : middle)
        ramp.setColorAt(position += step, colour);
    ramp.setColorAt(1, Qt::white);
    p.setPen(QPen(Outline, 1));
    p.setBrush(ramp);
    p.drawRect(QRectF(0.5, 3.5, 15, 9));
}

// Three colour swatches: colours chosen by the user.
void userColours(QPainter &p)
{
    p.setPen(QPen(Outline, 1));
    const QColor colours[] = {QColor(30, 60, 220), QColor(40, 180, 60), QColor(220, 30, 30)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // The middle swatch sits 4 higher than its neighbours: the tops are at 6.5, 2.5 and 6.5.
        p.drawRect(QRectF(0.5 + 5 * i, 4.5 + (i % 2 ? -2 : 2), 5, 7));
    }
}

using Painter = std::function<void(QPainter &)>;

const std::map<QString, Painter> &painters()
{
    // Built on the first call and kept. The keys must equal the tool names in BarLayout's table; a
    // key that differs just leaves its tool without an image. Painters that take more than a
    // QPainter are wrapped in lambdas that fix the other arguments.
    static const std::map<QString, Painter> table = {
        {"miFileOpen", openFolder},
        {"miFileSaveLayout", BarPictures::floppy},
        {"miFilePreview", preview},
        {"miFilePrint", BarPictures::printer},
        {"miFilePrinter", pageSetup},
        {"miViewZoomIn", [](QPainter &p) { zoom(p, true); }},
        {"miViewZoomOut", [](QPainter &p) { zoom(p, false); }},
        {"miViewZoomOff", wholeView},
        {"miDrawContourValue", contourValues},
        {"miToolsSlideShow", slideShow},
        {"miHelpIndex", helpBook},
        {"miHelpSearch", helpSearch},
        {"miSlideRestart",
         [](QPainter &p) { playTriangle(p, QRectF(4, 2.5, 9, 11), QColor(40, 170, 60)); }},
        {"miSlidePause", pauseBars},
        {"miSlideStop", stopSquare},
        {"miSlideShowProp", settings},
        {"miSlideExport", exportMovie},
        {"miSlideShowCompress", compress},
        {"miContourColor1", [](QPainter &p) { colourStrip(p, {}); }},
        {"miContourColor2", [](QPainter &p) { colourStrip(p, {Qt::red}); }},
        {"miContourColor3", [](QPainter &p) { colourStrip(p, {Qt::green}); }},
        {"miContourColor4", [](QPainter &p) { colourStrip(p, {Qt::blue}); }},
        {"miContourColor5", [](QPainter &p) { colourStrip(p, {Qt::red, Qt::yellow}); }},
        {"miContourColor6", userColours},
    };
    return table;
}

} // namespace

QImage image(const QString &toolName)
{
    // Most menu tools have no entry, so a miss is an ordinary result and not an error. A hit is
    // drawn afresh at each call.
    const auto found = painters().find(toolName);
    if (found == painters().end())
        return {};
    return BarPictures::picture(16, found->second);
}

} // namespace BarIcons
