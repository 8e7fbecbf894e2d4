// Qt's rectangles, points and sizes in a failed check's message as their coordinates and
// size. Without these GoogleTest dumps their bytes, and a QRect's bytes hold its right and
// bottom edges (x + width - 1, y + height - 1), which read like a size.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <ostream>

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}
