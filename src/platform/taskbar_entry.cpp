/*
 * Hides or shows a window's taskbar and pager entries on X11. It sends the window manager one
 * _NET_WM_STATE client message that adds or removes both skip states together. setHidden interns
 * the three atoms, gives up if either skip atom is unknown, and flushes so the request leaves at
 * once. Builds without xcb get an empty setHidden.
 */
#include "platform/taskbar_entry.h"

#include <QGuiApplication>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so the server creates a missing atom. A failed reply yields
    // XCB_ATOM_NONE.
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A mapped window's states belong to the window manager, which changes them on request.
// Qt keeps its own states (full screen, on top) apart and leaves these alone.
void askWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmState,
    const std::array<xcb_atom_t, 2> &skips, bool hidden)
{
    constexpr uint32_t remove = 0;
    constexpr uint32_t add = 1;
    constexpr uint32_t fromApplication = 1;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = netWmState;
    // data32[0] holds the action (0 remove, 1 add), [1] and [2] hold the two states, and [3] holds
    // the source indication, 1 for an application.
    event.data.data32[0] = hidden ? add : remove;
    event.data.data32[1] = skips[0];
    event.data.data32[2] = skips[1];
    event.data.data32[3] = fromApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The event is sent to the root window with the substructure masks so that the window manager
    // receives it there. Propagate is 0.
    xcb_send_event(connection, 0, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
}

} // namespace

void TaskbarEntry::setHidden(QWindow &window, bool hidden)
{
    // The offscreen platform also answers as X11, without a connection.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.isVisible())
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t netWmState = internAtom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skips{ internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(connection, "_NET_WM_STATE_SKIP_PAGER") };
    // With a NONE atom the message would name no state, so nothing is sent.
    if (std::ranges::find(skips, xcb_atom_t(XCB_ATOM_NONE)) != skips.end())
        return;
    askWindowManager(connection, id, netWmState, skips, hidden);
    xcb_flush(connection);
}

#else

void TaskbarEntry::setHidden(QWindow &, bool) { }

#endif
