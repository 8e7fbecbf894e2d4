// The graph window's tool-bar pictures: the printer and the floppy disk of the main
// window's tool bar, and pages, a small graph, a palette and a list of series.
#include "graph/GraphBarIcons.h"

#include "core/BarPictures.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <functional>
#include <map>

namespace GraphBarIcons {

namespace {

using BarPictures::Outline;
using BarPictures::page;
using BarPictures::Paper;
using BarPictures::textLines;

const QColor Series(210, 40, 40);

// A page behind and a page in front (5.5, 4.5 to 15.5, 15.5), as a copy.
void twoPages(QPainter &p)
{
    page(p, QRectF(0.5, 0.5, 9, 11));
    page(p, QRectF(5.5, 4.5, 10, 11));
}

// Copy as text: the front page carries lines of text.
void copyText(QPainter &p)
{
    twoPages(p);
    textLines(p, 7.5, 13.5, 7.5, 4);
}

// Copy as picture: the front page carries a small graph.
void copyPicture(QPainter &p)
{
    twoPages(p);
    p.setPen(QPen(Outline, 1));
    p.drawLine(QPointF(7.5, 6.5), QPointF(7.5, 13.5));
    p.drawLine(QPointF(7.5, 13.5), QPointF(14, 13.5));
    p.setPen(QPen(Series, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{8.5, 12}, {10.5, 9}, {12, 10.5}, {14, 7}}));
}

// Graph style: a painter's palette with dabs of colour.
void palette(QPainter &p)
{
    p.setPen(QPen(QColor(120, 90, 50), 1));
    p.setBrush(QColor(235, 205, 150));
    p.drawEllipse(QRectF(0.5, 2.5, 15, 11));
    p.setBrush(Paper);
    p.drawEllipse(QRectF(9, 8.5, 3, 3)); // the thumb hole
    p.setPen(Qt::NoPen);
    const std::pair<QPointF, QColor> dabs[] = {
        {{4, 6.5}, QColor(220, 30, 30)},
        {{7.5, 5}, QColor(240, 200, 30)},
        {{11.5, 5.5}, QColor(40, 160, 60)},
        {{4.5, 10}, QColor(40, 80, 210)},
    };
    for (const auto &[centre, colour] : dabs) {
        p.setBrush(colour);
        p.drawEllipse(centre, 1.7, 1.7);
    }
}

// The series list: rows of boxes, ticked (filled) or not, each with a line of its
// series' colour.
void seriesList(QPainter &p)
{
    page(p, QRectF(0.5, 0.5, 15, 15));
    const QColor colours[] = {QColor(220, 30, 30), QColor(40, 80, 210), QColor(40, 160, 60)};
    for (int row = 0; row < 3; ++row) {
        const qreal top = 1.5 + 5 * row;
        p.setPen(QPen(Outline, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(2.5, top, 3, 3));
        if (row != 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 30, 30));
            p.drawRect(QRectF(3, top + 0.5, 2, 2));
        }
        p.setPen(QPen(colours[row], 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(7, top + 1.5), QPointF(14, top + 1.5));
    }
}

using Painter = std::function<void(QPainter &)>;

const std::map<QString, Painter> &painters()
{
    static const std::map<QString, Painter> table = {
        {QStringLiteral("save"), BarPictures::floppy}, {QStringLiteral("print"), BarPictures::printer},
        {QStringLiteral("copy"), copyText},            {QStringLiteral("image"), copyPicture},
        {QStringLiteral("style"), palette},            {QStringLiteral("legend"), seriesList},
    };
    return table;
}

} // namespace

QImage image(const QString &key, int size)
{
    const auto found = painters().find(key);
    if (found == painters().end())
        return {};
    return BarPictures::picture(size, found->second);
}

QIcon icon(const QString &key)
{
    QIcon result;
    for (const int size : {16, 32}) {
        const QImage picture = image(key, size);
        if (!picture.isNull())
            result.addPixmap(QPixmap::fromImage(picture));
    }
    return result;
}

} // namespace GraphBarIcons
