// Drawing helpers of the painters: objects, text and sizes.
#include "core/mdTipsDraw.h"

#include "platform/text/Cp932.h"
#include "platform/vb/Runtime.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mdTips {

namespace {

constexpr int32_t kSolidBrushStyle = 8;
constexpr int kFaceBytes = 31; // a logical font's face field less its terminator

QString cutFaceName(const QString &face)
{
    QString cut;
    int bytes = 0;
    for (const QChar ch : face) {
        bytes += text::ansiLength(QString(ch));
        if (bytes > kFaceBytes)
            break;
        cut += ch;
    }
    return cut;
}

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a window's property (atoms, window ids), none when it has none.
QList<uint32_t> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    QList<uint32_t> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
        const auto *first = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values = QList<uint32_t>(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Asks the window manager for _NET_WM_STATE_ABOVE on window when one manages the display
// and the window's state lacks it.
void keepAbove(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t root = tree->root;
    std::free(tree);
    // Atoms stay for the connection's life, and the program has one: each is asked for once
    // rather than at every exposure.
    static const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t above = internAtom(connection, "_NET_WM_STATE_ABOVE");
    static const xcb_atom_t supportingWm = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const bool managed = !property32(connection, root, supportingWm, XCB_ATOM_WINDOW).isEmpty();
    if (!managed || property32(connection, window, state, XCB_ATOM_ATOM).contains(above))
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = 1; // _NET_WM_STATE_ADD
    message.data.data32[1] = above;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// At each exposure of a top-most window, makes sure the window manager has it above.
class TopMostKeeper : public QObject
{
public:
    explicit TopMostKeeper(QWindow &window)
        : QObject(&window)
    {
        setObjectName(QStringLiteral("TopMostKeeper"));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()
            && window->flags().testFlag(Qt::WindowStaysOnTopHint)) {
            if (xcb_connection_t *connection = x11Connection())
                keepAbove(connection, xcb_window_t(window->winId()));
        }
        return false;
    }
};

} // namespace

gdi::HGDIOBJ SelectPen(gdi::DeviceContext &hDC, int32_t color, int32_t width, int32_t style)
{
    return hDC.SelectObject(gdi::CreatePen(style, width, color));
}

gdi::HGDIOBJ SelectBrush(gdi::DeviceContext &hDC, int32_t color, int32_t style)
{
    if (style == kSolidBrushStyle || style < 0)
        return hDC.SelectObject(gdi::CreateSolidBrush(color));
    return hDC.SelectObject(gdi::CreateHatchBrush(style, color));
}

gdi::LogFont LogFontOf(const StdFont &font, int32_t height, int32_t angle)
{
    gdi::LogFont logFont;
    logFont.height = height;
    logFont.escapement = angle;
    logFont.weight = font.Bold ? 700 : 400;
    logFont.italic = font.Italic;
    logFont.underline = font.Underline;
    logFont.strikeOut = font.Strikethrough;
    logFont.charSet = 1;
    logFont.faceName = cutFaceName(font.Name);
    return logFont;
}

gdi::HGDIOBJ SelectFont(gdi::DeviceContext &hDC, const StdFont &font, int32_t angle)
{
    const int32_t height = PointToPixel(hDC, float(font.Size));
    return hDC.SelectObject(gdi::CreateFontIndirect(LogFontOf(font, height, angle)));
}

void RestoreObject(gdi::DeviceContext &hDC, const gdi::HGDIOBJ &handle)
{
    hDC.SelectObject(handle);
}

void GetTextSize(gdi::DeviceContext &hDC, const QString &text, int32_t &width, int32_t &height)
{
    const QSize extent = hDC.GetTextExtentPoint32(text);
    width = extent.width();
    height = extent.height();
}

void DrawTextAt(gdi::DeviceContext &hDC, int32_t x, int32_t y, const QString &text, int32_t anchor)
{
    int32_t width = 0;
    int32_t height = 0;
    GetTextSize(hDC, text, width, height);
    if (anchor < 1 || anchor > 9)
        anchor = 1;
    const int32_t column = (anchor - 1) % 3; // 0 left, 1 centre, 2 right
    const int32_t row = (anchor - 1) / 3;    // 0 top, 1 middle, 2 bottom
    hDC.TextOut(x - column * width / 2, y - row * height / 2, text);
}

int32_t PointToPixel(gdi::DeviceContext &hDC, float points)
{
    return PointToPixel(hDC.GetDeviceCaps(gdi::LOGPIXELSY), points);
}

int32_t PointToPixel(int32_t pixelsPerInch, float points)
{
    const std::optional<int32_t> whole = vb::CLng(points);
    if (!whole)
        return 0;
    return gdi::MulDiv(*whole, pixelsPerInch, 72);
}

QImage BlankPicture(const QWidget &widget, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(widget.logicalDpiX() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

void SetTopMost(QWidget &window, bool release)
{
    const Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == !release)
        return;
    const Qt::WindowFlags changed = flags ^ Qt::WindowStaysOnTopHint;
    // QWidget::setWindowFlag would destroy and re-create the native window, which unmaps
    // it, gives it a new id and, without a window manager, may leave it unmapped. The
    // native window takes the new state as it is (on X11 its _NET_WM_STATE_ABOVE); the
    // widget only records the flags it will create a native window with later.
    window.overrideWindowFlags(changed);
    if (QWindow *handle = window.windowHandle())
        handle->setFlags(changed);
}

void KeepTopMost(QWidget &window)
{
    QWindow *handle = window.windowHandle();
    if (!handle || !x11Connection()
        || handle->findChild<QObject *>(QStringLiteral("TopMostKeeper"), Qt::FindDirectChildrenOnly))
        return;
    new TopMostKeeper(*handle);
}

} // namespace mdTips
