#pragma once

#include <QWidget>

class ActivityMonitor;
class KioskMode;
class SettingsController;
class TerminalPage;
class TerminalServices;
class ThemeTransition;

/// The application's window: the terminal screen in the theme of the settings, faded into
/// the new one when a saved change brings another theme, with the activity signal that
/// every touch anywhere in the application raises. The terminal's services are made by the
/// start-up and handed to the screen.
class DazevodiroApp : public QWidget
{
    Q_OBJECT

public:
    static QString title() { return QStringLiteral("Quavel Stempelterminal"); }

    /// `services` must outlive the window.
    DazevodiroApp(
        SettingsController &settings, TerminalServices &services, QWidget *parent = nullptr);

    KioskMode &kiosk() { return *_kiosk; }
    TerminalPage &page() { return *_page; }

    /// Ends the terminal as the administrator's exit does, for a stop by the system: open
    /// dialogs are cancelled first, so that what waits for their answer ends before the
    /// window goes.
    void endOnRequest();

Q_SIGNALS:
    /// Once, when the terminal screen has been drawn completely for the first time.
    void firstFramePainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyTheme();

    SettingsController &_settings;
    ActivityMonitor *_activity;
    KioskMode *_kiosk;
    /// Fades from one theme to the next when the settings bring a new one.
    ThemeTransition *_themes;
    TerminalPage *_page;
};
