// A device rectangle: the area a document draws into. Bound to a view widget, it follows
// the widget's client size; otherwise it keeps the edges it is given.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace drawlib {

class Viewport
{
public:
    Viewport() = default;
    Viewport(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    int32_t Left() const;
    int32_t Top() const;
    int32_t Right() const;
    int32_t Bottom() const;
    int32_t Width() const { return Right() - Left(); }
    int32_t Height() const { return Bottom() - Top(); }
    void setLeft(int32_t left) { m_left = left; }
    void setTop(int32_t top) { m_top = top; }
    void setRight(int32_t right) { m_right = right; }
    void setBottom(int32_t bottom) { m_bottom = bottom; }

    // The view whose client area (0, 0, width, height) this viewport is; null for none.
    QWidget *hWnd() const { return m_hWnd; }
    void setHWnd(QWidget *window) { m_hWnd = window; }

private:
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    QPointer<QWidget> m_hWnd;
};

} // namespace drawlib
