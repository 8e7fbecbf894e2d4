// The surface a document renders a print preview into: a picture of a window's client
// size. After Document::PrintPreview it tells where the sheet lies on the picture and at
// which scale, so that picture pixels can be related to the page.
#pragma once

#include <QRect>
#include <QSize>

class QImage;

namespace drawlib {

class PreviewTarget
{
public:
    // Renders go into picture, which is replaced by an image of size.
    PreviewTarget(QImage &picture, const QSize &size) : m_picture(picture), m_size(size) {}

    QImage &Picture() const { return m_picture; }
    const QSize &Size() const { return m_size; }
    // The sheet's rectangle on the picture; empty until a render.
    const QRect &SheetRect() const { return m_sheet; }
    // Picture pixels per device unit of the page; 0 until a render.
    double Scale() const { return m_scale; }
    void setRendered(const QRect &sheet, double scale)
    {
        m_sheet = sheet;
        m_scale = scale;
    }

private:
    QImage &m_picture;
    QSize m_size;
    QRect m_sheet;
    double m_scale = 0;
};

} // namespace drawlib
