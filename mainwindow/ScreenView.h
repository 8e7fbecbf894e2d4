// The main window's view: shows the persistent picture the scene is painted into with an
// overlay drawn over a copy of it, and reports mouse events, its resizing and files
// dropped on it.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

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
    // Draws over a copy of the picture at the paints of the view while active() says it has
    // something to draw (marks, rubber band): what the overlay draws is shown but never
    // becomes part of the picture, and without it the picture is shown as it is.
    void setOverlay(std::function<bool()> active, std::function<void(QImage &)> overlay)
    {
        m_overlayActive = std::move(active);
        m_overlay = std::move(overlay);
    }
    // With VELORN_PAINT_TIMES set in the environment: writes "velorn <what> <ns>" to the
    // standard error, ns the monotonic clock, for measurements from outside (the view
    // reports "shown" once a picture it shows has reached the display, the main window
    // "scene" for each scene it paints).
    static void ReportTime(const char *what);
    static bool TimesWanted();

signals:
    void resized();
    // The first local file of a drop; usable false when its name's bytes are no UTF-8
    // (path then shows them as replacement characters).
    void fileDropped(const QString &path, bool usable);
    // Mouse events in view pixels. button: bit value 1 the left, 2 the right button (the
    // pressed or released one; for a move, those held). shift: 1 Shift, 2 Ctrl, 4 Alt.
    void mouseDown(int32_t button, int32_t shift, float x, float y);
    void mouseMove(int32_t button, int32_t shift, float x, float y);
    void mouseUp(int32_t button, int32_t shift, float x, float y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QImage m_picture;
    std::function<bool()> m_overlayActive;
    std::function<void(QImage &)> m_overlay;
    bool m_shownPending = false; // a "shown" report waits for the window's flush
};
