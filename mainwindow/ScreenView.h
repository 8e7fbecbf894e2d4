// The main window's view: shows the persistent picture the scene is painted into, and
// reports its resizing and files dropped on it.
#pragma once

#include <QImage>
#include <QWidget>

class ScreenView : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenView(QWidget *parent = nullptr);

    // The persistent picture: what the last paint drew, as large as the view.
    QImage &Picture() { return m_picture; }
    const QImage &Picture() const { return m_picture; }
    // Sizes the picture to the view and fills it with the view's background colour.
    void ClearPicture();

signals:
    void resized();
    // The first local file of a drop.
    void fileDropped(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QImage m_picture;
};
