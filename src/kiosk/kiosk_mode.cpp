/*
 * Switches the terminal window between a normal window with geometry tracking and a locked
 * full-screen kiosk. prepareWindow sets the start state once; engage and release then toggle the
 * always-on-top and frameless flags, the taskbar entry and the close guard. Geometry is saved
 * through WindowGeometry only while the window is normal. _engaged is the state shared with
 * eventFilter, which swallows close requests and Escape or Alt+F4 only while it is set.
 */
#include "kiosk/kiosk_mode.h"

#include "platform/taskbar_entry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Escape counts with any modifiers, F4 only with Alt held; further modifiers do not matter.
bool endsTheWindow(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return true;
    return event->key() == Qt::Key_F4 && event->modifiers().testFlag(Qt::AltModifier);
}

} // namespace

QString KioskMode::windowTitle()
{
    return QStringLiteral("Arbeitszeiterfassung");
}

// Parented to the window so it dies with it; the geometry member works on the same window.
KioskMode::KioskMode(QWidget *window)
    : QObject(window)
    , _window(window)
    , _geometry(window)
{
    // Installed for good; the filter acts only while _engaged is set.
    _window->installEventFilter(this);
}

void KioskMode::prepareWindow(bool kioskMode)
{
    // Start from a plain normal window whatever state the platform opened it in.
    _window->setWindowState(Qt::WindowNoState);
    _window->setWindowFlag(Qt::FramelessWindowHint, kioskMode);
    _window->resize(WindowGeometry::initialSize);
    _window->setMinimumSize(WindowGeometry::minimumSize);
    _window->setWindowTitle(windowTitle());

    if (kioskMode) {
        _geometry.centerOnPrimaryDisplay();
        _window->showFullScreen();
    } else {
        if (!_geometry.restore())
            _geometry.centerOnPrimaryDisplay();
        _window->show();
    }
    _window->activateWindow();
    _window->setFocus();

    // Tracking starts only in normal mode, so kiosk resizes never overwrite the stored normal
    // bounds.
    if (!kioskMode)
        _geometry.startTracking();
}

void KioskMode::engage()
{
    // Saves the normal bounds and stops tracking before the full-screen switch, so release can
    // restore them.
    _geometry.saveNow();
    _geometry.stopTracking();
    _engaged = true;
    _setKioskFlags(true);
    _window->showFullScreen();
    _showTaskbarEntry(false);
    _window->activateWindow();
}

void KioskMode::release()
{
    _engaged = false;
    _setKioskFlags(false);
    _window->showNormal();
    _showTaskbarEntry(true);
    // Falls back to centring when no usable bounds are stored, then resumes saving moves and
    // resizes.
    if (!_geometry.restore())
        _geometry.centerOnPrimaryDisplay();
    _geometry.startTracking();
}

void KioskMode::exitApp()
{
    _geometry.saveNow();
    _geometry.stopTracking();
    // Cleared before close(), or the event filter would refuse this close as well.
    _engaged = false;
    _window->close();
    QCoreApplication::quit();
}

QString KioskMode::windowSummary() const
{
    const QSize window = _window->size();
    const QSize screen = _window->screen()->size();
    return QStringLiteral("Fenster %1 × %2 auf Bildschirm %3 × %4, %5")
        .arg(window.width())
        .arg(window.height())
        .arg(screen.width())
        .arg(screen.height())
        .arg(_window->isFullScreen()     ? QStringLiteral("Vollbild")
                : _window->isMaximized() ? QStringLiteral("maximiert")
                                         : QStringLiteral("Fenster"));
}

KioskStatus KioskMode::status()
{
    return KioskStatus(false, KioskGrade::none, false);
}

bool KioskMode::eventFilter(QObject *watched, QEvent *event)
{
    if (!_engaged || watched != _window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        // ignore() refuses the close, and returning true keeps the window from handling it.
        event->ignore();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Press and release are both swallowed; every other key goes on to the window.
        if (endsTheWindow(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KioskMode::_showTaskbarEntry(bool shown)
{
    // Without a native window handle the taskbar entry is left as it is.
    if (QWindow *handle = _window->windowHandle())
        TaskbarEntry::setHidden(*handle, !shown);
}

void KioskMode::_setKioskFlags(bool on)
{
    // Changing window flags hides the window; the callers show it again.
    _window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    _window->setWindowFlag(Qt::FramelessWindowHint, on);
}
