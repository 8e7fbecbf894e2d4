// Pieces of the tool bars' pictures, drawn in code on a 16 by 16 grid: a page, text
// lines, a magnifying glass, a floppy disk and a printer, and the picture itself drawn
// at any size with the grid scaled to it (drawn per size, never scaled as a bitmap).
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <functional>

namespace BarPictures {

inline const QColor Outline(40, 40, 40);
inline const QColor Paper(255, 255, 255);

void page(QPainter &p, const QRectF &rect);
// count grey lines from left to right, two units apart from top down.
void textLines(QPainter &p, qreal left, qreal right, qreal top, int count);
// A magnifying glass whose lens is centred at centre.
void magnifier(QPainter &p, QPointF centre, qreal radius);
void floppy(QPainter &p);
void printer(QPainter &p);

// A size by size picture on a transparent ground, drawn by draw on the 16 by 16 grid.
QImage picture(int size, const std::function<void(QPainter &)> &draw);

} // namespace BarPictures
