#pragma once

#include "api/connection_test.h"
#include "config/terminal_settings.h"
#include "services/heartbeat_state.h"
#include "services/login_lock.h"
#include "services/terminal_log.h"
#include "services/version_info.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AccountRights;
class BatteryWatch;
class ConnectionMonitor;
class Corrections;
class DayNotices;
class EmployeeDirectory;
class EmployeePhotoService;
class EmployeePhotoStore;
class Heartbeat;
class HolidayCache;
class LoadingMonitor;
class NfcService;
class OperationCounters;
class PhotoCache;
class PunchQueue;
class PunchService;
class QvApiClient;
class SettingsController;
class SoundService;
class TimeAccount;
class UpdateCheck;
class WorkplaceService;

/// How `TerminalServices` are set up beyond the settings.
struct TerminalServicesOptions
{
    /// The one "now" of the terminal.
    Clock clock;
    /// Limit of one server exchange and of the connection test's requests.
    std::chrono::milliseconds requestTimeout{ 15000 };
};

/// Every service the terminal runs while its screen is up: the server client and
/// the services on it, the offline queue, the log, the sounds, the connection monitor, the
/// heartbeat, the update check, the battery watch, the counters, the loading monitor, the
/// photo store and the login lock.
///
/// Made by the start-up (or a test) before the screen and handed to it: the screen starts
/// them when it is first shown and releases them when it ends; the administration rebuilds
/// what a saved change of the settings needs rebuilt. Every service reads the settings
/// controller's current record when it needs it, so a save reaches them without a rebuild.
/// No widgets: the services work the same under a test without a screen.
class TerminalServices : public QObject
{
    Q_OBJECT

public:
    using Options = TerminalServicesOptions;
    /// The last error the screen showed, "" for none; for the heartbeat.
    using LastErrorSource = std::function<QString()>;

    explicit TerminalServices(
        SettingsController &settings, Options options = {}, QObject *parent = nullptr);
    ~TerminalServices() override;

    /// Loads the version, logs "Terminal gestartet", tidies the log, starts the connection
    /// monitor, the battery watch, the update check, loads the queue and starts the
    /// heartbeat; once.
    void start();
    /// Stops the heartbeat and the timers of the services, releases the sounds and the
    /// client and logs "Terminal beendet" when they had been started; once. The services
    /// are not used afterwards.
    void release();
    bool started() const { return _started; }

    /// After the first-run setup saved the connection: drops the server login, makes the
    /// login lock anew, logs it and checks the connection.
    QCoro::Task<void> connectionSetUp();
    /// After the settings page saved `current()` over `before`: drops the server
    /// login when the connection changed, makes the login lock and the photo store anew,
    /// runs the update check and the heartbeat once, logs the save, re-checks a changed
    /// connection and re-arms the connection monitor.
    QCoro::Task<void> settingsSaved(TerminalSettings before);

    TerminalSettings settings() const;
    SettingsController &settingsController() { return _settings; }
    const Clock &clock() const { return _options.clock; }
    /// The connection test's limits and clock, for the setup and the monitor.
    ConnectionTestOptions connectionTestOptions() const;

    QvApiClient &api() { return *_api; }
    PunchService &punch() { return *_punch; }
    TimeAccount &timeAccount() { return *_timeAccount; }
    Corrections &corrections() { return *_corrections; }
    DayNotices &dayNotices() { return *_dayNotices; }
    EmployeePhotoService &photos() { return *_photos; }
    PhotoCache &photoCache() { return *_photoCache; }
    EmployeeDirectory &employees() { return *_employees; }
    WorkplaceService &workplaces() { return *_workplaces; }
    AccountRights &rights() { return *_rights; }
    TerminalLog &log() { return _log; }
    SoundService &sound() { return *_sound; }
    NfcService &nfc() { return *_nfc; }
    ConnectionMonitor &connection() { return *_connection; }
    const ConnectionMonitor &connection() const { return *_connection; }
    PunchQueue &queue() { return *_queue; }
    const PunchQueue &queue() const { return *_queue; }
    OperationCounters &counters() { return *_counters; }
    LoadingMonitor &loading() { return *_loading; }
    BatteryWatch &battery() { return *_battery; }
    Heartbeat &heartbeat() { return *_heartbeat; }
    UpdateCheck &update() { return *_update; }
    EmployeePhotoStore &photoStore() { return *_photoStore; }
    LoginLock &loginLock() { return _loginLock; }
    /// None until `start`.
    const std::optional<VersionInfo> &versionInfo() const { return _versionInfo; }
    /// When the services were made.
    const QDateTime &startedAt() const { return _startedAt; }

    /// The battery level while the battery is low, else none.
    std::optional<int> lowBatteryLevel() const;
    /// The footer line with the terminal's and the server's version, "" for none.
    QString versionLine() const;
    /// What the next heartbeat writes.
    HeartbeatState heartbeatState() const;
    void setLastErrorSource(LastErrorSource source);

private:
    void _countReplayed();
    void _logLowBattery();

    SettingsController &_settings;
    Options _options;
    TerminalLog _log;
    std::unique_ptr<QvApiClient> _api;
    std::unique_ptr<PunchService> _punch;
    std::unique_ptr<HolidayCache> _holidays;
    std::unique_ptr<TimeAccount> _timeAccount;
    std::unique_ptr<Corrections> _corrections;
    std::unique_ptr<DayNotices> _dayNotices;
    std::unique_ptr<PhotoCache> _photoCache;
    std::unique_ptr<EmployeePhotoService> _photos;
    std::unique_ptr<EmployeeDirectory> _employees;
    std::unique_ptr<WorkplaceService> _workplaces;
    std::unique_ptr<AccountRights> _rights;
    std::unique_ptr<SoundService> _sound;
    std::unique_ptr<NfcService> _nfc;
    std::unique_ptr<ConnectionMonitor> _connection;
    std::unique_ptr<PunchQueue> _queue;
    std::unique_ptr<OperationCounters> _counters;
    std::unique_ptr<LoadingMonitor> _loading;
    std::unique_ptr<BatteryWatch> _battery;
    std::unique_ptr<UpdateCheck> _update;
    std::unique_ptr<Heartbeat> _heartbeat;
    std::unique_ptr<EmployeePhotoStore> _photoStore;
    LoginLock _loginLock;
    std::optional<VersionInfo> _versionInfo;
    QDateTime _startedAt;
    LastErrorSource _lastError;
    qsizetype _lastQueueLength = 0;
    bool _started = false;
    bool _released = false;
};
