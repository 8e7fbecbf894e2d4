// What an X server says about a program's windows, seen over a connection of its own:
// whether a window is mapped, its _NET_WM_STATE_ABOVE, the stacking order, and every
// window of a watched set that was unmapped or destroyed since it was watched.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

struct xcb_connection_t;

class XWindowWatch
{
public:
    // Connects to $DISPLAY; isConnected() tells whether that worked.
    XWindowWatch();
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch &) = delete;
    XWindowWatch &operator=(const XWindowWatch &) = delete;

    bool isConnected() const;
    // True when a window manager announces itself (_NET_SUPPORTING_WM_CHECK).
    bool hasWindowManager();
    // True while window and all its ancestors are mapped.
    bool isViewable(uint32_t window);
    // True when the window's _NET_WM_STATE holds _NET_WM_STATE_ABOVE.
    bool isAbove(uint32_t window);
    // The windows from the bottom to the top: the window manager's clients
    // (_NET_CLIENT_LIST_STACKING) when one runs, else the root window's children.
    QList<uint32_t> stacking();
    // Starts recording the unmapping and destruction of window.
    void watch(uint32_t window);
    // What happened to the watched windows since the last call, one line each.
    QStringList takeUnmappings();

private:
    uint32_t atom(const char *name);
    QList<uint32_t> property(uint32_t window, uint32_t name, uint32_t type);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    QList<uint32_t> m_watched;
    QStringList m_unmappings;
};
