#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

class KioskMode;
class QWidget;
class SettingsController;
class TerminalServices;
class TerminalSession;

/// The terminal screen's way into the administrative side and back: the PIN
/// gate and the administrator menu behind a long press on the clock, the connection help
/// with its way into the settings, the settings page and what a save changes, the first-run
/// setup of an incomplete terminal, and the check of the server interface 30 seconds after
/// start.
///
/// The settings page and the start-up check are hooks: without them the menu offers no
/// "Einstellungen", the connection help no way into them, and no check runs.
class AdminFlow : public QObject
{
    Q_OBJECT

public:
    /// Shows the settings page and waits for it: true when it closed with a save.
    using SettingsPage = std::function<QCoro::Task<bool>()>;
    /// What the check of the server interface found.
    struct StartupReport
    {
        QString headline;
        QString detail;
        /// One line per failed check: "{group} — {title}: {text}", and " | {hint}" after it
        /// when it has one.
        QStringList failures;
    };
    /// Runs the check of the server interface to its end, without a dialog.
    using StartupCheck = std::function<QCoro::Task<StartupReport>()>;

    struct Options
    {
        /// Where the gate, the menu, the setup and the help open.
        QWidget *dialogParent = nullptr;
        /// The window's kiosk handling; none where the screen has no window of its own.
        KioskMode *kiosk = nullptr;
        /// Ends the application from the administrator menu when there is no kiosk handling.
        std::function<void()> exitApplication;
        SettingsPage settingsPage;
        StartupCheck startupCheck;
    };

    static constexpr std::chrono::seconds startupCheckDelay{ 30 };

    AdminFlow(SettingsController &settings, TerminalServices &services, TerminalSession &session,
        Options options, QObject *parent = nullptr);
    ~AdminFlow() override;

    /// Arms the start-up check and, for an incomplete terminal, opens the setup after the
    /// first frame; once.
    void start();

    /// The long press on the clock.
    void openAdminMenu();
    /// The connection indicator of the header.
    void openConnectionHelp();
    /// The way into the settings from the connection help: the gate, then the settings.
    void openSettingsWithPin();

private:
    QCoro::Task<void> _runAdminMenu();
    QCoro::Task<void> _runSettingsWithPin();
    QCoro::Task<void> _runSettings();
    QCoro::Task<void> _runSetup();
    QCoro::Task<void> _runStartupCheck();

    SettingsController &_settings;
    TerminalServices &_services;
    TerminalSession &_session;
    Options _options;
    QTimer _startupTimer;
    bool _started = false;
};
