// The X observer of the graph-window tests.
#include "tests/graph/XWindowWatch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Asks the X server about windows over a connection separate from Qt's, so the answers show the
// server's state and not the toolkit's belief. Each query sends a request and blocks for its
// reply, which xcb allocates with malloc and Reply therefore releases with free. Queries need a
// live connection, so isConnected has to be checked first. Unmappings arrive as events instead:
// watch subscribes to a window, and takeUnmappings later drains the queue and reports the windows
// on the watched list.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

XWindowWatch::XWindowWatch()
{
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // released with xcb_disconnect.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    // Takes the root of the first screen; the stacking order and window manager checks refer to
    // it.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XWindowWatch::~XWindowWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XWindowWatch::isConnected() const
{
    return m_connection != nullptr;
}

uint32_t XWindowWatch::atom(const char *name)
{
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request fails.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

QList<uint32_t> XWindowWatch::property(uint32_t window, uint32_t name, uint32_t type)
{
    QList<uint32_t> values;
    // The length is in 32-bit units, so up to 4096 values are read.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 4096), nullptr));
    // A property that is not set has format 0 and gives an empty list, as does a failed request.
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

bool XWindowWatch::hasWindowManager()
{
    const QList<uint32_t> check = property(m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return !check.isEmpty() && check.first() != XCB_WINDOW_NONE;
}

bool XWindowWatch::isViewable(uint32_t window)
{
    const Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // A window that no longer exists gives an error and no reply, which counts as not viewable.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XWindowWatch::isAbove(uint32_t window)
{
    return property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM).contains(atom("_NET_WM_STATE_ABOVE"));
}

QList<uint32_t> XWindowWatch::stacking()
{
    // A window manager usually wraps clients in frames, so the root's children would not be the
    // ids the program knows.
    if (hasWindowManager())
        return property(m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    QList<uint32_t> children;
    const Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!reply)
        return children;
    // The server lists children from bottom to top, so a higher index means nearer the top.
    const xcb_window_t *data = xcb_query_tree_children(reply.get());
    for (int i = 0; i < xcb_query_tree_children_length(reply.get()); ++i)
        children.append(data[i]);
    return children;
}

void XWindowWatch::watch(uint32_t window)
{
    // Event masks are kept per client, so this one leaves the program's own selection on the
    // window alone.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    m_watched.append(window);
    // Without the flush the request could wait in the output buffer while the window is already
    // being unmapped.
    xcb_flush(m_connection);
}

QStringList XWindowWatch::takeUnmappings()
{
    // A round trip, so that every event the server sent before it is read.
    Reply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
        const Reply<xcb_generic_event_t> event(raw);
        // The top bit marks events sent by another client; masking it turns 0x92 into 0x12, the
        // code of XCB_UNMAP_NOTIFY.
        const uint8_t type = event->response_type & 0x7f;
        uint32_t window = XCB_WINDOW_NONE;
        const char *what = nullptr;
        if (type == XCB_UNMAP_NOTIFY) {
            window = reinterpret_cast<xcb_unmap_notify_event_t *>(raw)->window;
            what = "unmapped";
        } else if (type == XCB_DESTROY_NOTIFY) {
            window = reinterpret_cast<xcb_destroy_notify_event_t *>(raw)->window;
            what = "destroyed";
        }
        if (what && m_watched.contains(window))
            m_unmappings.append(QStringLiteral("window 0x%1 %2").arg(window, 0, 16).arg(QLatin1String(what)));
    }
    // Hands over the lines and leaves the list empty, so each event is reported once.
    return std::exchange(m_unmappings, {});
}
