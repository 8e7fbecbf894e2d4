// A picture box: shows a persistent picture that its owner draws into (the page setup's
// paper picture, the print preview's page, a graph) and tells when it is resized.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Drawn at the box's top-left corner; the box's background shows around it.
    QImage &Picture() { return m_picture; }
    const QImage &Picture() const { return m_picture; }
    // Replaces the picture by one of the box's size in its background colour.
    void ClearPicture();
    // Runs before every paint of the box, to draw the picture afresh (a box that is drawn
    // on each paint rather than kept).
    void setPaintHandler(std::function<void()> handler) { m_paintHandler = std::move(handler); }

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_picture;
    std::function<void()> m_paintHandler;
};
