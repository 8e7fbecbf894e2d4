// The main window's view widget.
#include "mainwindow/ScreenView.h"

#include "platform/vb/GivenName.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The first local file of the dropped URI list, or an empty text. The name is judged by
// its bytes, as a command line's: one that is no UTF-8, percent-escaped or raw (against
// the list's rule, yet some drag sources send it), makes it not usable. The list is read
// as bytes, a URI a line, since QMimeData::urls() turns a raw byte into U+FFFD unseen.
vb::GivenName firstLocalFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QByteArray> lines = data->data(QStringLiteral("text/uri-list")).split('\n');
    for (const QByteArray &line : lines) {
        const QByteArray uri = line.trimmed();
        const QUrl url = QUrl::fromEncoded(uri);
        if (uri.isEmpty() || !url.isLocalFile())
            continue;
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        return {url.toLocalFile(), vb::DecodeName(uri).usable && vb::DecodeName(bytes).usable};
    }
    return {};
}

int32_t buttonMask(Qt::MouseButtons buttons)
{
    return (buttons.testFlag(Qt::LeftButton) ? 1 : 0) | (buttons.testFlag(Qt::RightButton) ? 2 : 0);
}

int32_t shiftMask(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0)
           | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
           | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

// Waits until the X server has handled every request sent so far (a round trip), when
// the program shows its windows on one.
void syncWithDisplay()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (connection)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

ScreenView::ScreenView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picScreen"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(false);
    // Moves without a button held report the cursor's coordinates too.
    setMouseTracking(true);
}

void ScreenView::ClearPicture()
{
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_picture.size() != size)
        m_picture = QImage(size, QImage::Format_RGB32);
    m_picture.fill(palette().color(QPalette::Base));
}

bool ScreenView::TimesWanted()
{
    static const bool wanted = qEnvironmentVariableIsSet("VELORN_PAINT_TIMES");
    return wanted;
}

void ScreenView::ReportTime(const char *what)
{
    if (!TimesWanted())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "velorn %s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

void ScreenView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (m_picture.isNull())
        return;
    if (!m_overlay || (m_overlayActive && !m_overlayActive())) {
        painter.drawImage(0, 0, m_picture);
    } else {
        QImage frame = m_picture.copy();
        m_overlay(frame);
        painter.drawImage(0, 0, frame);
    }
    // The window's picture goes to the display once the paint has returned; the report
    // waits for that and for the display to have drawn it.
    if (TimesWanted() && !m_shownPending) {
        m_shownPending = true;
        QTimer::singleShot(0, this, [this] {
            m_shownPending = false;
            syncWithDisplay();
            ReportTime("shown");
        });
    }
}

void ScreenView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void ScreenView::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    emit mouseDown(buttonMask(event->button()), shiftMask(event->modifiers()), float(at.x()), float(at.y()));
}

void ScreenView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    emit mouseMove(buttonMask(event->buttons()), shiftMask(event->modifiers()), float(at.x()), float(at.y()));
}

void ScreenView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    emit mouseUp(buttonMask(event->button()), shiftMask(event->modifiers()), float(at.x()), float(at.y()));
}

void ScreenView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!firstLocalFile(event->mimeData()).text.isEmpty())
        event->acceptProposedAction();
}

void ScreenView::dropEvent(QDropEvent *event)
{
    const vb::GivenName path = firstLocalFile(event->mimeData());
    if (path.text.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path.text, path.usable);
}
