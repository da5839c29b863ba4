/*
 * Builds every terminal service around one settings controller, one clock and one log, and
 * controls when they run. The constructor creates the API client first and then the services that
 * take it by reference. start() wires the signals and starts the monitors, and release(), also
 * called by the destructor, stops them. Both are guarded by _started and _released, so each runs
 * once. After a settings save, connectionSetUp and settingsSaved rebuild the login lock,
 * invalidate the session when needed and re-check the connection. _lastQueueLength carries the
 * queue length between changes so that replayed bookings can be counted.
 */
#include "services/terminal_services.h"

#include "api/qv_api_client.h"
#include "config/settings_controller.h"
#include "platform/app_paths.h"
#include "services/account_rights.h"
#include "services/battery_watch.h"
#include "services/build_login_lock.h"
#include "services/connection_monitor.h"
#include "services/corrections.h"
#include "services/day_notices.h"
#include "services/employee_directory.h"
#include "services/employee_photo_service.h"
#include "services/employee_photo_store.h"
#include "services/heartbeat.h"
#include "services/holiday_cache.h"
#include "services/loading_monitor.h"
#include "services/nfc_service.h"
#include "services/operation_counters.h"
#include "services/photo_cache.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "services/sound_service.h"
#include "services/time_account.h"
#include "services/update_check.h"
#include "services/workplace_service.h"
#include "util/detached_task.h"
#include "util/detached_work.h"

#include <QPointer>
#include <QStringList>

// _log and _loginLock read _options.clock in the initializer list; this is valid because _options
// is declared before both of them.
TerminalServices::TerminalServices(SettingsController &settings, Options options, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _options(std::move(options))
    , _log([&settings] { return settings.current(); }, _options.clock)
    , _loginLock(buildLoginLock(settings.current(), _options.clock))
    , _startedAt(_options.clock.now())
{
    // Captures the controller by reference, so the controller must outlive every service that
    // receives this source.
    const auto source = [&settings] { return settings.current(); };

    QvApiClientOptions client;
    client.timeout = _options.requestTimeout;
    // The lambda keeps its own copy of the log, which reads the same settings source, so slow-call
    // lines go where all other lines go.
    client.onSlowCall = [log = _log](const QString &label, std::chrono::milliseconds ms) {
        log.write(LogCategory::connection,
            QStringLiteral("Langsamer Aufruf: %1 brauchte %2 ms").arg(label).arg(ms.count()));
    };
    // Built before the services that hold *_api. _holidays is likewise built before TimeAccount
    // and DayNotices, which take it.
    _api = std::make_unique<QvApiClient>(source, std::move(client));
    _punch = std::make_unique<PunchService>(*_api, source, _options.clock);
    _holidays = std::make_unique<HolidayCache>(*_api, _options.clock);
    _timeAccount = std::make_unique<TimeAccount>(*_api, *_holidays);
    _corrections = std::make_unique<Corrections>(*_api, source, _options.clock);
    _dayNotices = std::make_unique<DayNotices>(*_api, *_holidays, _options.clock);
    _photoCache = std::make_unique<PhotoCache>(
        AppPaths::defaultPhotoCacheDirectory(), PhotoCache::defaultMaximumAge, _options.clock);
    _photos = std::make_unique<EmployeePhotoService>(*_api, *_photoCache);
    _employees = std::make_unique<EmployeeDirectory>(*_api);
    _workplaces = std::make_unique<WorkplaceService>(*_api);
    _rights = std::make_unique<AccountRights>(*_api);

    _sound = std::make_unique<SoundService>(source);
    _nfc = std::make_unique<NfcService>(source, _log);
    _connection = std::make_unique<ConnectionMonitor>(_log, source, connectionTestOptions());
    _queue = std::make_unique<PunchQueue>(_log, *_punch, _options.clock);
    _counters = std::make_unique<OperationCounters>(_options.clock);
    _loading = std::make_unique<LoadingMonitor>();
    _battery = std::make_unique<BatteryWatch>();
    _update = std::make_unique<UpdateCheck>(
        source, [this] { return _versionInfo ? _versionInfo->version : QString(); });
    _heartbeat = std::make_unique<Heartbeat>(
        source, [this] { return heartbeatState(); },
        [log = _log](const QString &line) { log.write(LogCategory::system, line); },
        _options.clock);
    // The directory is read once here; only settingsSaved replaces the store after a change.
    _photoStore = std::make_unique<EmployeePhotoStore>(settings.current().photoDirectory());
}

TerminalServices::~TerminalServices()
{
    release();
}

void TerminalServices::start()
{
    if (_started || _released) {
        return;
    }
    _started = true;
    _versionInfo = VersionInfo::load();
    // The start line is written before removeOldFiles runs, so it survives the sweep.
    _log.write(LogCategory::system, QStringLiteral("Terminal gestartet"));
    _log.removeOldFiles();
    // The folder may be on a share; the sweep's count is of no use to anybody.
    DetachedWork::run([cache = *_photoCache] { return cache.sweep(); });

    // Each connection is made before its service starts, so the first change it signals is not
    // missed. With this as context, the handlers stop when the services object is destroyed.
    connect(_connection.get(), &ConnectionMonitor::changed, this, [this] {
        if (_connection->state() == ConnectionState::offline) {
            // One outage is counted for each changed signal seen while the state is offline.
            _counters->countOutage();
        }
    });
    DetachedTask::run(_connection->start());
    connect(_battery.get(), &BatteryWatch::changed, this, &TerminalServices::_logLowBattery);
    _battery->start();
    connect(_update.get(), &UpdateCheck::changed, this, [this] {
        if (_update->state() == UpdateState::available) {
            _log.write(LogCategory::system, _update->summary());
        }
    });
    _update->start();
    connect(_queue.get(), &PunchQueue::changed, this, &TerminalServices::_countReplayed);
    _queue->load();
    // Taken after load, so entries loaded from an earlier run are not counted as replayed.
    _lastQueueLength = _queue->count();
    _heartbeat->start();
}

void TerminalServices::release()
{
    if (_released) {
        return;
    }
    _released = true;
    // From here on, heartbeatState reports an empty last error instead of calling the screen's
    // source.
    _lastError = {};
    _heartbeat->stop();
    _sound->dispose();
    _battery->dispose();
    _update->dispose();
    _connection->dispose();
    if (_started) {
        // Only a set that was started writes the end line, matching the start line.
        _log.write(LogCategory::system, QStringLiteral("Terminal beendet"));
    }
    _api->dispose();
}

QCoro::Task<void> TerminalServices::connectionSetUp()
{
    // Drops the old server login so the next call logs in with the new connection data.
    _api->invalidateSession();
    _loginLock = buildLoginLock(settings(), _options.clock);
    _log.write(
        LogCategory::admin, QStringLiteral("Verbindungsdaten bei Erstinbetriebnahme eingerichtet"));
    co_await _connection->check();
}

QCoro::Task<void> TerminalServices::settingsSaved(TerminalSettings before)
{
    // Detects whether this object was destroyed while the coroutine was suspended at co_await.
    QPointer<TerminalServices> self(this);
    const TerminalSettings now = settings();
    const bool connectionChanged = _settings.connectionChanged();
    if (connectionChanged) {
        _api->invalidateSession();
    }
    // Every count and running lock, the admin gate's included, starts afresh.
    _loginLock = buildLoginLock(now, _options.clock);
    // Started detached, not awaited.
    DetachedTask::run(_update->check());
    _heartbeat->beat();
    // Any reference taken earlier from photoStore() refers to the destroyed store after this line.
    _photoStore = std::make_unique<EmployeePhotoStore>(now.photoDirectory());
    // Once logging is off, _log resolves no file and would drop this line, so the last line is
    // written through the earlier directory instead.
    if (before.logEnabled() && !now.logEnabled()) {
        // The last line goes where the lines before it went.
        TerminalLog::fixed(before.effectiveLogDirectory(), _options.clock)
            .write(LogCategory::admin,
                QStringLiteral("Protokollierung in den Einstellungen deaktiviert"));
    } else {
        _log.write(LogCategory::admin, QStringLiteral("Einstellungen gespeichert"));
    }
    if (connectionChanged) {
        co_await _connection->check();
        // If the services were destroyed during the check, _connection must not be touched.
        if (!self) {
            co_return;
        }
    }
    // The timer follows the new interval.
    _connection->schedule();
}

TerminalSettings TerminalServices::settings() const
{
    return _settings.current();
}

ConnectionTestOptions TerminalServices::connectionTestOptions() const
{
    ConnectionTestOptions test;
    test.clock = _options.clock;
    test.requestTimeout = _options.requestTimeout;
    return test;
}

std::optional<int> TerminalServices::lowBatteryLevel() const
{
    if (!_battery->isLow()) {
        return std::nullopt;
    }
    // The reading is used only once isLow holds.
    return _battery->reading()->level;
}

QString TerminalServices::versionLine() const
{
    QStringList parts;
    if (_versionInfo && !_versionInfo->label().isEmpty()) {
        parts.append(_versionInfo->label());
    }
    if (!_connection->serverVersion().isEmpty()) {
        parts.append(QStringLiteral("Server %1").arg(_connection->serverVersion()));
    }
    // Label L and server version S give "L  ·  Server S"; a missing part drops out together with
    // its separator, and with neither part the result is "".
    return parts.join(QStringLiteral("  ·  "));
}

HeartbeatState TerminalServices::heartbeatState() const
{
    HeartbeatState state;
    const TerminalSettings current = settings();
    state.workplaceName = current.workplaceName();
    if (_versionInfo) {
        state.versionLabel = _versionInfo->label();
    }
    state.baseUrl = current.baseUrl();
    state.connection = _connection->state();
    state.waitingBookings = _queue->count();
    state.started = _startedAt;
    // Empty before setLastErrorSource is called and after release.
    state.lastError = _lastError ? _lastError() : QString();
    return state;
}

void TerminalServices::setLastErrorSource(LastErrorSource source)
{
    _lastError = std::move(source);
}

void TerminalServices::_countReplayed()
{
    const qsizetype length = _queue->count();
    // Each drop in the queue length counts as one replayed booking; for example, a length going
    // from 5 to 2 counts 3. Growth counts nothing and only updates the stored length.
    for (qsizetype left = length; left < _lastQueueLength; ++left) {
        _counters->countReplayed();
    }
    _lastQueueLength = length;
}

void TerminalServices::_logLowBattery()
{
    // Writes a line on every battery change while the level is low, not just the first one.
    if (const auto level = lowBatteryLevel()) {
        _log.write(LogCategory::system,
            QStringLiteral("Akkustand %1 %, Terminal laeuft auf Batterie").arg(*level));
    }
}
