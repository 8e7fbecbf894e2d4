// Pieces of the tool bars' pictures: simple shapes drawn with QPainter.
#include "core/BarPictures.h"

#include <QPen>
#include <QPolygonF>

namespace BarPictures {

// Edges on half units, as in printer's 4.5 and 1.5, put the 1-unit outline on whole pixels at size
// 16; whole-number edges would blur it over two.
void page(QPainter &p, const QRectF &rect)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(Paper);
    p.drawRect(rect);
}

void textLines(QPainter &p, qreal left, qreal right, qreal top, int count)
{
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 2 * i), QPointF(right, top + 2 * i));
}

void magnifier(QPainter &p, QPointF centre, qreal radius)
{
    p.setPen(QPen(QColor(90, 60, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 1.06 radii from the centre, just outside the rim, and is drawn first
    // so that the lens covers its round end where they overlap.
    const QPointF handle = centre + QPointF(radius * 0.75, radius * 0.75);
    p.drawLine(handle, handle + QPointF(3.5, 3.5));
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(QColor(200, 228, 255));
    p.drawEllipse(centre, radius, radius);
}

void floppy(QPainter &p)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(60, 90, 170));
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(Paper);
    p.drawRect(QRectF(3.5, 1.5, 8, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

void printer(QPainter &p)
{
    page(p, QRectF(4.5, 1.5, 7, 6));
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(190, 190, 190));
    // The body covers the foot of the page behind it (the page ends at 7.5, the body starts at
    // 6.5); the printed sheet then goes over the body.
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QColor(40, 170, 60));
    p.drawPoint(QPointF(12.5, 8.5));
}

QImage picture(int size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 32 the factor is 2, so a 1-unit pen draws 2 pixels wide.
    if (size != 16)
        painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return image;
}

} // namespace BarPictures
