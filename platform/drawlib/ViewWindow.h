// A rectangle in model units, kept as its first corner and signed extents: model y grows
// upward, so a window set from its upper-left corner first has a negative height.
#pragma once

namespace drawlib {

class ViewWindow
{
public:
    ViewWindow() = default;
    ViewWindow(double x1, double y1, double x2, double y2) { SetRect(x1, y1, x2, y2); }

    // (x1, y1) becomes the corner (Left, Top); Width = x2 - x1, Height = y2 - y1.
    void SetRect(double x1, double y1, double x2, double y2);
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    // The corner given second.
    double Right() const { return m_left + m_width; }
    double Bottom() const { return m_top + m_height; }
    double CenterX() const { return m_left + m_width / 2; }
    double CenterY() const { return m_top + m_height / 2; }
    // Places the first corner at (left, top), keeping the extents.
    void MoveTo(double left, double top);
    // Shifts the window by (dx, dy).
    void MoveBy(double dx, double dy);

    bool operator==(const ViewWindow &) const = default;

private:
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
};

} // namespace drawlib
