#pragma once

#include "kiosk/kiosk_status.h"
#include "kiosk/window_geometry.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

/// The terminal window as a normal window or as a kiosk: full screen, always on top,
/// without title bar, and closable only through `exitApp()` (the administrator's
/// "Terminal beenden").
///
/// While engaged, an event filter on the window refuses every close request and swallows
/// Escape and Alt+F4 that reach the window, so neither the keyboard nor the window system
/// ends the terminal. Keys the screens handle themselves are not affected. The engaged
/// window has no taskbar or pager entry where the platform has them.
class KioskMode : public QObject
{
    Q_OBJECT

public:
    static QString windowTitle();

    /// Lives as long as the window it manages (it becomes the window's child).
    explicit KioskMode(QWidget *window);

    /// Once at start, before the first screen: sizes, titles and shows the window; in normal
    /// mode at its stored geometry (or centred) and with geometry tracking.
    void prepareWindow(bool kioskMode);
    void engage();
    void release();
    /// Saves the normal geometry, lifts the close protection, closes the window and ends
    /// the application.
    void exitApp();
    bool isEngaged() const { return _engaged; }
    /// The window's size against its screen's and whether it is full screen, for the log of
    /// whoever sets the device up: "Fenster 1280 × 800 auf Bildschirm 1280 × 800, Vollbild".
    QString windowSummary() const;

    WindowGeometry &windowGeometry() { return _geometry; }

    /// Desktop platforms have no device-level kiosk lock; kiosk mode here is the window's.
    static KioskStatus status();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _setKioskFlags(bool on);
    void _showTaskbarEntry(bool shown);

    QPointer<QWidget> _window;
    WindowGeometry _geometry;
    bool _engaged = false;
};
