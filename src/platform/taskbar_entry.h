#pragma once

class QWindow;

/// Whether a top-level window appears in the desktop's taskbar and pager.
///
/// On X11 these are the window manager's `_NET_WM_STATE_SKIP_TASKBAR` and
/// `_NET_WM_STATE_SKIP_PAGER` states. Other platforms have no such state for an ordinary
/// window (a Wayland kiosk compositor shows no taskbar at all), so there it does nothing.
class TaskbarEntry
{
public:
    /// Asks the window manager; call after each show, since it forgets the states of a window
    /// that was hidden (Qt also makes a new native window when the stays-on-top flag changes).
    /// Does nothing for a window that is not shown.
    static void setHidden(QWindow &window, bool hidden);
};
