// Picture boxes: the picture is kept, so covering and uncovering the box shows it again
// without drawing it, unless a paint handler draws it on every paint.
#include "core/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void PictureBox::ClearPicture()
{
    m_picture = QImage(size(), QImage::Format_RGB32);
    m_picture.fill(palette().color(backgroundRole()));
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_paintHandler)
        m_paintHandler();
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}
