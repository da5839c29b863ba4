/*
 * Builds the terminal screen's controller from the services it is handed: one session, two action
 * objects and the administration flow, all sharing that session. The parts' signals are merged
 * into this object's `changed` and `ticked`, so views listen to one object. Keys, NFC badges and
 * connection changes are routed into the session and actions here. Calls come in three steps: the
 * constructor, `start` on first show, then `startServices` once the settings have their secrets.
 * The destructor unhooks the services and releases them.
 */
#include "ui/terminal_page_state.h"

#include "config/settings_controller.h"
#include "platform/physical_digit_key.h"
#include "services/battery_watch.h"
#include "services/connection_monitor.h"
#include "services/log_category.h"
#include "services/nfc_service.h"
#include "services/punch_queue.h"
#include "services/terminal_services.h"
#include "ui/widgets/overlay_dialog.h"
#include "util/detached_task.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// The settings entry is a function, so the session reads the current settings on each call rather
// than a copy taken here. The lambdas capture `services` by reference, which is why the services
// must outlive the controller.
TerminalSession::Context sessionContext(TerminalServices &services)
{
    return TerminalSession::Context{
        .settings = [&services] { return services.settings(); },
        .clock = services.clock(),
        .log = services.log(),
        .counters = &services.counters(),
        .loading = &services.loading(),
        .sound = &services.sound(),
        .reportFailure
        = [&services](const QvException &failure) { services.connection().reportFailure(failure); },
    };
}

} // namespace

TerminalPageState::TerminalPageState(
    SettingsController &settings, TerminalServices &services, Options options, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _services(services)
    , _session(new TerminalSession(sessionContext(services), this))
    , _actions(new TerminalActions(services, *_session, options.dialogParent, this))
    , _employeeActions(new EmployeeActions(services, *_session, options.dialogParent, this))
    , _admin(nullptr)
{
    // The admin flow is built in the body, not the initializer list, because its options are put
    // together from `options` first and it needs the session to exist.
    AdminFlow::Options admin;
    admin.dialogParent = options.dialogParent;
    admin.kiosk = options.kiosk;
    admin.exitApplication = std::move(options.exitApplication);
    admin.settingsPage = std::move(options.settingsPage);
    admin.startupCheck = std::move(options.startupCheck);
    _admin = new AdminFlow(settings, services, *_session, std::move(admin), this);

    // The session's end closes the panels still open, the newest first.
    _session->setPanelCloser([parent = QPointer<QWidget>(options.dialogParent)] {
        // The QPointer turns null once the dialog parent is destroyed; the closer then reports
        // that nothing was closed.
        if (!parent) {
            return false;
        }
        // The search covers the whole top-level window, not just the dialog parent. Each call
        // rejects at most one visible dialog and returns true; false means none was left open.
        const QList<OverlayDialog *> dialogs = parent->window()->findChildren<OverlayDialog *>();
        for (auto dialog = dialogs.crbegin(); dialog != dialogs.crend(); ++dialog) {
            if ((*dialog)->isVisible()) {
                (*dialog)->reject();
                return true;
            }
        }
        return false;
    });
    // The two action objects are not linked to each other except through these connections.
    connect(_actions, &TerminalActions::employeeShown, _employeeActions,
        &EmployeeActions::employeeShown);
    connect(
        _actions, &TerminalActions::punchBooked, _employeeActions, &EmployeeActions::punchBooked);
    // Session changes are re-emitted, so views need to connect only to this controller.
    connect(_session, &TerminalSession::changed, this, &TerminalPageState::changed);
    connect(_session, &TerminalSession::ticked, this, &TerminalPageState::ticked);
    // Before the services start: the first check of the connection already notifies.
    connect(&services.connection(), &ConnectionMonitor::changed, this,
        &TerminalPageState::_onConnectionChanged);
    // The header shows the queue's length, the number entry the battery warning.
    connect(&services.queue(), &PunchQueue::changed, this, &TerminalPageState::changed);
    connect(&services.battery(), &BatteryWatch::changed, this, &TerminalPageState::changed);
    // The last error is fetched lazily through this function. The guard yields "" once the session
    // is gone, and the destructor removes the function before releasing the services.
    services.setLastErrorSource([session = QPointer<TerminalSession>(_session)] {
        return session ? session->lastError().value_or(QString()) : QString();
    });
}

TerminalPageState::~TerminalPageState()
{
    // Cleared before the release, so the services keep no function that reaches into this
    // controller after it ends.
    _services.setLastErrorSource({});
    // The services live as long as the screen.
    _services.release();
}

void TerminalPageState::start()
{
    // Only the first call starts the timers and emits `changed`; later calls do nothing.
    if (_started) {
        return;
    }
    _started = true;
    _session->start();
    Q_EMIT changed();
}

void TerminalPageState::startServices()
{
    // Without secrets, a single-shot connection calls this method again once, when they are
    // loaded.
    if (!_settings.hasSecrets()) {
        connect(&_settings, &SettingsController::secretsLoaded, this,
            &TerminalPageState::startServices, Qt::SingleShotConnection);
        return;
    }
    // The services start before the workplaces load and the admin flow starts, since both run on
    // them.
    _services.start();
    _employeeActions->loadWorkplaces();
    _admin->start();
    NfcService &nfc = _services.nfc();
    connect(&nfc, &NfcService::badgeRead, this, &TerminalPageState::_onBadge);
    // NFC is re-synced when the readers change, on any settings change, and once right away. Each
    // sync runs as a detached coroutine.
    connect(&nfc, &NfcService::readersChanged, this, [this] { DetachedTask::run(_syncNfc()); });
    connect(
        &_settings, &SettingsController::changed, this, [this] { DetachedTask::run(_syncNfc()); });
    DetachedTask::run(_syncNfc());
    Q_EMIT changed();
}

QCoro::Task<void> TerminalPageState::_syncNfc()
{
    NfcService &nfc = _services.nfc();
    // When NFC is disabled, reading stops and the indicator goes off at once, with nothing
    // awaited.
    if (!settings().nfcEnabled()) {
        nfc.stopReading();
        _session->setNfcActive(false);
        co_return;
    }
    // The coroutine can resume after the controller is gone, so the pointer is checked after the
    // await before `_session` is touched.
    QPointer<TerminalPageState> self(this);
    const bool reading = co_await nfc.startReading();
    if (self) {
        _session->setNfcActive(reading);
    }
}

void TerminalPageState::_onBadge(const BadgeData &badge)
{
    // A badge is ignored while an employee is shown or an action runs, so a second swipe neither
    // replaces the employee nor starts a parallel identification.
    if (employee() || busy()) {
        return;
    }
    _services.log().write(LogCategory::identify,
        QStringLiteral("NFC-Token gelesen: Personalnummer %1").arg(badge.persnr()));
    touch();
    // The staff number goes in as its decimal text, and then identification runs the same way
    // Enter would trigger it.
    _session->enterBadgeNumber(QString::number(badge.persnr()));
    identify();
}

std::optional<int> TerminalPageState::lowBatteryLevel() const
{
    return _services.lowBatteryLevel();
}

qsizetype TerminalPageState::queueLength() const
{
    return _services.queue().count();
}

QString TerminalPageState::versionLine() const
{
    return _services.versionLine();
}

ConnectionMonitor &TerminalPageState::connection()
{
    return _services.connection();
}

PunchQueue &TerminalPageState::queue()
{
    return _services.queue();
}

OperationCounters &TerminalPageState::counters()
{
    return _services.counters();
}

LoadingMonitor &TerminalPageState::loading()
{
    return _services.loading();
}

TerminalLog &TerminalPageState::log()
{
    return _services.log();
}

bool TerminalPageState::handleKey(const QKeyEvent &event)
{
    // Only presses count; any other event type returns false so the caller can pass it on.
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    // `touch` runs for every key press, whether the key is handled or not.
    touch();
    switch (event.key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // With an employee shown, Enter is consumed without effect. Escape ends the session only
        // when an employee is shown; otherwise it is swallowed.
        if (!employee()) {
            identify();
        }
        return true;
    case Qt::Key_Backspace:
        backspace();
        return true;
    case Qt::Key_Escape:
        if (employee()) {
            resetSession();
        }
        return true;
    default:
        break;
    }
    // By the physical key: a badge reader on a French layout types symbols, not digits.
    const std::optional<QChar> digit = PhysicalDigitKey::digit(event);
    // Keys that give neither a command nor a digit return false.
    if (!digit) {
        return false;
    }
    _session->typeDigit(QString(*digit));
    return true;
}

void TerminalPageState::_onConnectionChanged()
{
    const ConnectionMonitor &monitor = _services.connection();
    // Any state other than offline counts as the connection being back. The queued bookings are
    // sent on every such notification.
    if (monitor.state() == ConnectionState::offline) {
        _session->showConnectionLost(monitor.reason());
        return;
    }
    _session->connectionBack();
    _actions->sendQueue();
}
