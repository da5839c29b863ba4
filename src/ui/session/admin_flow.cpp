/*
 * Runs the administrative paths of the terminal screen as detached coroutines: the PIN gate before
 * the administrator menu, the connection help with its optional way into the settings, the
 * settings page and what a save changes, the first-run setup, and the delayed check of the server
 * interface. start arms the single-shot start-up timer and, for an incomplete terminal, schedules
 * the setup. Each coroutine holds a QPointer to the flow and checks it after its awaits before
 * touching members. When they finish, they hand the session back by touching it, resetting it or
 * re-arming dimming.
 */
#include "ui/session/admin_flow.h"

#include "config/settings_controller.h"
#include "kiosk/kiosk_mode.h"
#include "services/connection_monitor.h"
#include "services/terminal_services.h"
#include "ui/admin/admin_gate.h"
#include "ui/admin/admin_menu.h"
#include "ui/admin/connection_help_dialog.h"
#include "ui/admin/setup_dialog.h"
#include "ui/session/terminal_session.h"
#include "util/detached_task.h"

#include <QWidget>

#include <exception>
#include <optional>

AdminFlow::AdminFlow(SettingsController &settings, TerminalServices &services,
    TerminalSession &session, Options options, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _services(services)
    , _session(session)
    , _options(std::move(options))
{
    // The timer fires once, startupCheckDelay after start(), and launches the check as a detached
    // task.
    _startupTimer.setParent(this);
    _startupTimer.setObjectName(QStringLiteral("startupTimer"));
    _startupTimer.setSingleShot(true);
    _startupTimer.setInterval(startupCheckDelay);
    connect(
        &_startupTimer, &QTimer::timeout, this, [this] { DetachedTask::run(_runStartupCheck()); });
}

AdminFlow::~AdminFlow()
{
    // Stopping the timer here keeps a timeout that is still pending from starting a check for a
    // flow that is being destroyed.
    _startupTimer.stop();
}

void AdminFlow::start()
{
    // Repeated calls return at once, so the timer and the setup are each armed at most once.
    if (_started) {
        return;
    }
    _started = true;
    // Without a start-up check hook the timer is never started, so no check runs at all.
    if (_options.startupCheck) {
        _startupTimer.start();
    }
    if (!_services.settings().isComplete()) {
        // After the first frame, so that the setup opens over a drawn screen.
        QTimer::singleShot(0, this, [this] { DetachedTask::run(_runSetup()); });
    }
}

// ----- Administrator menu --------------------------------------------------------------

void AdminFlow::openAdminMenu()
{
    DetachedTask::run(_runAdminMenu());
}

QCoro::Task<void> AdminFlow::_runAdminMenu()
{
    QPointer<AdminFlow> self(this);
    // The session cannot end while the administrator is busy.
    _session.stopReset();
    const bool allowed = co_await AdminGate::ask(
        _options.dialogParent, _settings, _services.loginLock(), QStringLiteral("Administrator"));
    // The gate can still be open when the flow is destroyed; after every await the flow returns
    // before using its members.
    if (!self) {
        co_return;
    }
    // A refused or cancelled PIN hands the session back with touch, since stopReset above held it.
    if (!allowed) {
        _session.touch();
        co_return;
    }
    // The menu offers the settings entry only when a settings page hook is set.
    const bool withSettings = static_cast<bool>(_options.settingsPage);
    const std::optional<AdminChoice> choice
        = co_await AdminMenu::ask(_options.dialogParent, withSettings);
    if (!self) {
        co_return;
    }
    if (choice == AdminChoice::settings) {
        _services.log().write(LogCategory::admin, QStringLiteral("Einstellungen geöffnet"));
        co_await _runSettings();
        co_return;
    }
    if (choice == AdminChoice::exit) {
        _services.log().write(
            LogCategory::admin, QStringLiteral("Terminal über Administrator beendet"));
        // Kiosk handling takes precedence for exiting; the exitApplication hook is used only
        // without it, and with neither only the log line is written.
        if (_options.kiosk) {
            _options.kiosk->exitApp();
        } else if (_options.exitApplication) {
            _options.exitApplication();
        }
        co_return;
    }
    // A menu closed without a choice, or any choice other than settings and exit, returns the
    // session to normal through touch.
    _session.touch();
}

// ----- Connection help and settings ----------------------------------------------------

void AdminFlow::openConnectionHelp()
{
    // The help gets an empty callback when there is no settings page; otherwise the callback holds
    // a QPointer, so a click after the flow is gone does nothing.
    std::function<void()> settingsWithPin;
    if (_options.settingsPage) {
        settingsWithPin = [self = QPointer<AdminFlow>(this)] {
            if (self) {
                self->openSettingsWithPin();
            }
        };
    }
    DetachedTask::run(ConnectionHelpDialog::show(_options.dialogParent, _services.connection(),
        _services.settings().baseUrl(), settingsWithPin, _services.clock()));
}

void AdminFlow::openSettingsWithPin()
{
    DetachedTask::run(_runSettingsWithPin());
}

QCoro::Task<void> AdminFlow::_runSettingsWithPin()
{
    QPointer<AdminFlow> self(this);
    const bool allowed = co_await AdminGate::ask(
        _options.dialogParent, _settings, _services.loginLock(), QStringLiteral("Einstellungen"));
    if (allowed && self && _options.settingsPage) {
        co_await _runSettings();
    }
}

QCoro::Task<void> AdminFlow::_runSettings()
{
    QPointer<AdminFlow> self(this);
    // The settings are copied before the page opens, so that settingsSaved and the kiosk
    // comparison below can see what the save changed.
    const TerminalSettings before = _services.settings();
    const SettingsPage page = _options.settingsPage;
    const bool saved = co_await page();
    if (!self) {
        co_return;
    }
    // Closing the page without a save resets the session just as a save does, only without the
    // confirmation.
    if (!saved) {
        _session.resetSession();
        co_return;
    }
    co_await _services.settingsSaved(before);
    if (!self) {
        co_return;
    }
    const bool kiosk = _services.settings().kioskMode();
    // Kiosk mode is engaged or released only when the save toggled it: off before and on after
    // engages it, while an unchanged value leaves the window alone.
    if (_options.kiosk && kiosk != before.kioskMode()) {
        if (kiosk) {
            _options.kiosk->engage();
        } else {
            _options.kiosk->release();
        }
    }
    _session.resetSession();
    _session.setFeedback(
        TerminalFeedback(FeedbackKind::info, QStringLiteral("Einstellungen gespeichert.")));
}

// ----- First-run setup and start-up check ----------------------------------------------

QCoro::Task<void> AdminFlow::_runSetup()
{
    QPointer<AdminFlow> self(this);
    // Dimming is held off while the setup is open and re-armed afterwards, whether or not the
    // setup was saved.
    _session.stopDim();
    const ConnectionTestOptions test = _services.connectionTestOptions();
    const bool saved = co_await SetupDialog::show(_options.dialogParent, _settings, test);
    if (!self) {
        co_return;
    }
    if (saved) {
        co_await _services.connectionSetUp();
        if (!self) {
            co_return;
        }
    }
    _session.armDim();
}

QCoro::Task<void> AdminFlow::_runStartupCheck()
{
    QPointer<AdminFlow> self(this);
    const TerminalLog log = _services.log();
    // Offline, the check is skipped and the skip is logged, so the check makes no request.
    if (_services.connection().state() == ConnectionState::offline) {
        log.write(LogCategory::system,
            QStringLiteral("Prüfung der Schnittstelle übersprungen: keine Verbindung"));
        co_return;
    }
    // Any exception from the check ends in one error line; a std::exception contributes its what()
    // text, anything else a fixed text.
    std::optional<QString> failure;
    try {
        const StartupCheck check = _options.startupCheck;
        const StartupReport report = co_await check();
        if (!self) {
            co_return;
        }
        log.write(LogCategory::system,
            QStringLiteral("Prüfung der Schnittstelle: %1 %2").arg(report.headline, report.detail));
        for (const QString &line : report.failures) {
            log.write(LogCategory::error, line);
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unbekannter Fehler");
    }
    if (failure) {
        log.write(LogCategory::error,
            QStringLiteral("Prüfung der Schnittstelle gescheitert: %1").arg(*failure));
    }
}
