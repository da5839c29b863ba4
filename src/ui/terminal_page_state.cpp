#include "ui/terminal_page_state.h"

#include "api/password_verifier.h"
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "config/settings_controller.h"
#include "format/display_formats.h"
#include "kiosk/kiosk_mode.h"
#include "services/battery_watch.h"
#include "services/build_login_lock.h"
#include "services/connection_monitor.h"
#include "services/employee_photo_store.h"
#include "services/heartbeat.h"
#include "services/heartbeat_state.h"
#include "services/loading_monitor.h"
#include "services/operation_counters.h"
#include "services/pending_punch.h"
#include "services/punch_guard.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "services/sound_service.h"
#include "services/update_check.h"
#include "services/version_info.h"
#include "services/wall_clock_check.h"
#include "ui/admin/admin_gate.h"
#include "ui/admin/admin_menu.h"
#include "ui/admin/connection_help_dialog.h"
#include "ui/admin/setup_dialog.h"
#include "ui/farewell.h"
#include "ui/panels/password_prompt.h"
#include "ui/punch_action_texts.h"
#include "util/detached_task.h"

#include <QCoroSignal>
#include <QKeyEvent>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

const QString kUnexpected = QStringLiteral(
    "Es ist ein unerwarteter Fehler aufgetreten. Bitte den Administrator verständigen.");

std::chrono::milliseconds between(const QDateTime &from, const QDateTime &to)
{
    return std::chrono::milliseconds(from.msecsTo(to));
}

} // namespace

TerminalPageState::TerminalPageState(SettingsController &settings, Options options, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _options(std::move(options))
    , _clock(_options.clock)
    , _log([&settings] { return settings.current(); }, _options.clock)
    , _counters(std::make_unique<OperationCounters>(_options.clock))
    , _loading(std::make_unique<LoadingMonitor>())
    , _battery(std::make_unique<BatteryWatch>())
    , _wallClock(std::make_unique<WallClockCheck>([&settings] { return settings.current(); }))
    , _photoStore(std::make_unique<EmployeePhotoStore>(settings.current().photoDirectory()))
    , _loginLock(buildLoginLock(settings.current(), _options.clock))
    , _startedAt(_options.clock.now())
    , _now(_startedAt)
{
    // Named children, so that a test can find and shorten them.
    for (auto [timer, name] : { std::pair{ &_resetTimer, "resetTimer" },
             std::pair{ &_dimTimer, "dimTimer" }, std::pair{ &_feedbackTimer, "feedbackTimer" },
             std::pair{ &_loadingTimer, "loadingTimer" } }) {
        timer->setParent(this);
        timer->setObjectName(QLatin1String(name));
    }
    _resetTimer.setSingleShot(true);
    connect(&_resetTimer, &QTimer::timeout, this, &TerminalPageState::resetSession);
    _dimTimer.setSingleShot(true);
    connect(&_dimTimer, &QTimer::timeout, this, [this] {
        if (!_employee && !_busy) {
            _dimmed = true;
            Q_EMIT changed();
        }
    });
    _feedbackTimer.setSingleShot(true);
    _feedbackTimer.setInterval(errorClearTime);
    _loadingTimer.setSingleShot(true);
    _loadingTimer.setInterval(loadingSafetyTime);
    connect(&_loadingTimer, &QTimer::timeout, this, [this] {
        if (_employee) {
            _armReset(_sessionTimeout());
        }
    });
    _clockTimer.setInterval(1s);
    connect(&_clockTimer, &QTimer::timeout, this, [this] {
        _now = _clock.now();
        Q_EMIT ticked();
    });
}

TerminalPageState::~TerminalPageState()
{
    _resetTimer.stop();
    _dimTimer.stop();
    _feedbackTimer.stop();
    _loadingTimer.stop();
    _clockTimer.stop();
    if (_heartbeat) {
        _heartbeat->stop();
    }
    if (_sound) {
        _sound->dispose();
    }
    _battery->dispose();
    if (_update) {
        _update->dispose();
    }
    if (_connection) {
        _connection->dispose();
    }
    if (_started) {
        _log.write(LogCategory::system, QStringLiteral("Terminal beendet"));
    }
    if (_api) {
        _api->dispose();
    }
}

void TerminalPageState::start()
{
    if (_started) {
        return;
    }
    _started = true;
    _clockTimer.start();
    _sound = std::make_unique<SoundService>([this] { return settings(); });
    _versionInfo = std::make_unique<VersionInfo>(VersionInfo::load());
    _update = std::make_unique<UpdateCheck>(
        [this] { return settings(); }, [this] { return _versionInfo->version; });
    _log.write(LogCategory::system, QStringLiteral("Terminal gestartet"));
    _log.removeOldFiles();

    connect(
        &connection(), &ConnectionMonitor::changed, this, &TerminalPageState::_onConnectionChanged);
    DetachedTask::run(connection().start());
    connect(_battery.get(), &BatteryWatch::changed, this, &TerminalPageState::_onBatteryChanged);
    _battery->start();
    connect(_update.get(), &UpdateCheck::changed, this, [this] {
        if (_update->state() == UpdateState::available) {
            _log.write(LogCategory::system, _update->summary());
        }
    });
    _update->start();
    connect(&queue(), &PunchQueue::changed, this, &TerminalPageState::_onQueueChanged);
    queue().load();
    _lastQueueLength = queue().count();
    connect(_loading.get(), &LoadingMonitor::changed, this, [this] {
        // After the next frame, so that a load that ends at once does not flicker.
        QTimer::singleShot(0, this, &TerminalPageState::_onLoadingChanged);
    });

    _heartbeat = std::make_unique<Heartbeat>([this] { return settings(); },
        [this] { return _heartbeatState(); },
        [this](const QString &line) { _log.write(LogCategory::system, line); }, _clock);
    _heartbeat->start();
    _armDim();
    if (!settings().isComplete()) {
        QTimer::singleShot(0, this, [this] { DetachedTask::run(_runSetup()); });
    }
    Q_EMIT changed();
}

TerminalSettings TerminalPageState::settings() const
{
    return _settings.current();
}

QvApiClient &TerminalPageState::_apiClient()
{
    if (!_api) {
        QvApiClientOptions options;
        options.timeout = _options.requestTimeout;
        options.onSlowCall = [log = _log](const QString &label, std::chrono::milliseconds ms) {
            log.write(LogCategory::connection,
                QStringLiteral("Langsamer Aufruf: %1 brauchte %2 ms").arg(label).arg(ms.count()));
        };
        _api = std::make_unique<QvApiClient>([this] { return settings(); }, std::move(options));
    }
    return *_api;
}

PunchService &TerminalPageState::_punchService()
{
    if (!_service) {
        _service = std::make_unique<PunchService>(
            _apiClient(), [this] { return settings(); }, _clock);
    }
    return *_service;
}

ConnectionMonitor &TerminalPageState::connection()
{
    if (!_connection) {
        ConnectionTestOptions test;
        test.clock = _clock;
        test.requestTimeout = _options.requestTimeout;
        _connection = std::make_unique<ConnectionMonitor>(
            _log, [this] { return settings(); }, test);
    }
    return *_connection;
}

PunchQueue &TerminalPageState::queue()
{
    if (!_queue) {
        _queue = std::make_unique<PunchQueue>(_log, _punchService(), _clock);
    }
    return *_queue;
}

std::optional<int> TerminalPageState::lowBatteryLevel() const
{
    if (!_battery->isLow()) {
        return std::nullopt;
    }
    return _battery->reading()->level;
}

qsizetype TerminalPageState::queueLength() const
{
    return _queue ? _queue->count() : 0;
}

std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>>
TerminalPageState::logoutCountdown() const
{
    if (!_employee || !_resetAt || _resetDuration.count() == 0) {
        return std::nullopt;
    }
    const auto remaining = between(_now, *_resetAt);
    if (remaining.count() < 0) {
        return std::nullopt;
    }
    return std::pair{ remaining, _resetDuration };
}

QString TerminalPageState::versionLine() const
{
    QStringList parts;
    if (_versionInfo && !_versionInfo->label().isEmpty()) {
        parts.append(_versionInfo->label());
    }
    if (_connection && !_connection->serverVersion().isEmpty()) {
        parts.append(QStringLiteral("Server %1").arg(_connection->serverVersion()));
    }
    return parts.join(QStringLiteral("  ·  "));
}

// ----- Number entry --------------------------------------------------------------------

void TerminalPageState::appendDigit(const QString &digit)
{
    if (_employee || _busy || _input.size() >= maxDigits) {
        return;
    }
    _keySound();
    _input += digit;
    _setFeedback(std::nullopt);
}

void TerminalPageState::backspace()
{
    if (_employee || _busy || _input.isEmpty()) {
        return;
    }
    _keySound();
    _input.chop(1);
    _overflow = false;
    Q_EMIT changed();
}

void TerminalPageState::clearInput()
{
    if (_employee || _busy) {
        return;
    }
    _input.clear();
    _overflow = false;
    _setFeedback(std::nullopt);
}

bool TerminalPageState::handleKey(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    touch();
    switch (event.key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (!_employee) {
            identify();
        }
        return true;
    case Qt::Key_Backspace:
        backspace();
        return true;
    case Qt::Key_Escape:
        if (_employee) {
            resetSession();
        }
        return true;
    default:
        break;
    }
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isDigit() || text.at(0).unicode() > '9') {
        return false;
    }
    // A badge that types more than six digits must not identify somebody else by its first
    // six: the entry is marked and refused on Enter.
    if (!_employee && !_busy && _input.size() >= maxDigits) {
        _overflow = true;
        Q_EMIT changed();
        return true;
    }
    appendDigit(text);
    return true;
}

// ----- Identification ------------------------------------------------------------------

void TerminalPageState::identify()
{
    if (_employee || _busy) {
        return;
    }
    if (_overflow) {
        _input.clear();
        _overflow = false;
        if (_sound) {
            _sound->error();
        }
        _log.write(LogCategory::identify,
            QStringLiteral("Eingabe mit mehr als %1 Ziffern abgelehnt").arg(maxDigits));
        _setFeedback(TerminalFeedback(FeedbackKind::error,
            QStringLiteral("Die Nummer hat mehr als sechs Ziffern und wurde nicht angenommen."),
            QStringLiteral("Bitte die Personalnummer erneut eingeben oder den Ausweis noch "
                           "einmal auflegen.")));
        return;
    }
    bool ok = false;
    const int number = _input.toInt(&ok);
    if (!ok) {
        _setFeedback(TerminalFeedback(
            FeedbackKind::error, QStringLiteral("Bitte zuerst die Personalnummer eingeben.")));
        return;
    }
    if (const auto remaining = _loginLock.blocked(unknownNumberKey())) {
        if (_sound) {
            _sound->error();
        }
        _input.clear();
        _setFeedback(TerminalFeedback(FeedbackKind::error, LoginLock::message(*remaining)));
        _armDim();
        return;
    }
    const GuardedAction identify = [this, number] { return _identifyAction(number); };
    DetachedTask::run(_guard(identify));
}

QCoro::Task<void> TerminalPageState::_identifyAction(int number)
{
    QPointer<TerminalPageState> self(this);
    std::optional<Employee> employee;
    std::optional<UserStatus> status;
    std::optional<QvException> unknown;
    try {
        if (settings().requirePassword()) {
            Employee found = co_await _punchService().identifyByStaffNumber(number);
            if (!self) {
                co_return;
            }
            _loginLock.registerSuccess(unknownNumberKey());
            connection().reportSuccess();
            const bool accepted = co_await _askPassword(found);
            if (!self || !accepted) {
                co_return;
            }
            status = co_await _punchService().loadStatus(found.userNr());
            employee = found;
        } else {
            // Kept whole: GCC 12 mishandles structured bindings of an awaited value.
            const std::pair<Employee, UserStatus> found
                = co_await _punchService().identifyWithStatus(number);
            if (!self) {
                co_return;
            }
            _loginLock.registerSuccess(unknownNumberKey());
            connection().reportSuccess();
            employee = found.first;
            status = found.second;
        }
    } catch (const QvException &error) {
        if (error.kind() != QvErrorKind::unknownEmployee || !self) {
            throw;
        }
        unknown = error;
    }
    if (unknown) {
        _counters->countFailedLogin();
        const auto lock = _loginLock.registerFailure(unknownNumberKey());
        if (lock) {
            throw QvException(QvErrorKind::unknownEmployee, LoginLock::message(*lock));
        }
        throw *unknown;
    }
    if (!self) {
        co_return;
    }
    _log.write(LogCategory::identify,
        QStringLiteral("Angemeldet über Personalnummer, Status: %1")
            .arg(status->presenceStateText()),
        employee->logLabel());
    _employee = employee;
    _status = status;
    _photoFile = _photoStore->photoFor(employee->persnr()).value_or(QString());
    _input.clear();
    _overflow = false;
    _armReset(_sessionTimeout());
    Q_EMIT changed();
}

QCoro::Task<bool> TerminalPageState::_askPassword(const Employee &employee)
{
    if (!settings().requirePassword()) {
        co_return true;
    }
    QPointer<TerminalPageState> self(this);
    _resetTimer.stop();
    _resetAt.reset();
    const QString key = QStringLiteral("kennwort:%1").arg(employee.persnr());
    const auto remaining = _loginLock.blocked(key);
    if (remaining) {
        if (_sound) {
            _sound->error();
        }
        _input.clear();
        _setFeedback(TerminalFeedback(FeedbackKind::error, LoginLock::message(*remaining)));
        _armDim();
        co_return false;
    }
    // A named check, not a temporary: GCC 12 destroys temporaries of a co_await expression
    // twice.
    const PasswordPrompt::CheckOperation check
        = [this, employee](QString password) { return _checkPassword(employee, password); };
    const bool accepted = co_await PasswordPrompt::show(_options.dialogParent, employee, check);
    if (!self) {
        co_return false;
    }
    if (!accepted) {
        _log.write(LogCategory::identify,
            QStringLiteral("Anmeldung ohne gültiges Kennwort abgebrochen"), employee.logLabel());
        _input.clear();
        _armDim();
        Q_EMIT changed();
    }
    co_return accepted;
}

QCoro::Task<std::optional<QString>> TerminalPageState::_checkPassword(
    Employee employee, QString password)
{
    const QString key = QStringLiteral("kennwort:%1").arg(employee.persnr());
    const auto remaining = _loginLock.blocked(key);
    if (remaining) {
        co_return LoginLock::message(*remaining);
    }
    if (!_passwords) {
        _passwords = std::make_unique<PasswordVerifier>(_apiClient());
    }
    QPointer<TerminalPageState> self(this);
    const PasswordCheck check = co_await _passwords->verifyPassword(employee, password);
    if (!self) {
        co_return std::nullopt;
    }
    if (check.ok()) {
        _loginLock.registerSuccess(key);
        co_return std::nullopt;
    }
    _counters->countFailedLogin();
    const auto lock = _loginLock.registerFailure(key);
    QString line = QStringLiteral("Kennwort abgelehnt");
    if (check.triesLeft()) {
        line += QStringLiteral(", noch %1 Versuch(e)").arg(*check.triesLeft());
    }
    if (lock) {
        line += QStringLiteral(", gesperrt für %1").arg(LoginLock::describe(*lock));
    }
    _log.write(LogCategory::error, line, employee.logLabel());
    if (lock) {
        co_return LoginLock::message(*lock);
    }
    co_return check.message().isEmpty() ? QStringLiteral("Das Kennwort stimmt nicht.")
                                        : check.message();
}

// ----- Guard ---------------------------------------------------------------------------

QCoro::Task<void> TerminalPageState::_guard(GuardedAction action)
{
    if (_busy) {
        co_return;
    }
    QPointer<TerminalPageState> self(this);
    _busy = true;
    _setFeedback(std::nullopt);
    std::optional<QvException> failure;
    std::optional<QString> unexpected;
    try {
        co_await action();
    } catch (const QvException &error) {
        failure = error;
    } catch (const std::exception &error) {
        unexpected = QString::fromUtf8(error.what());
    } catch (...) {
        unexpected = QStringLiteral("unbekannter Fehler");
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        connection().reportFailure(*failure);
        if (_sound) {
            _sound->error();
        }
        _logGuardFailure(failure->hasDetail()
                ? QStringLiteral("%1 (%2)").arg(failure->message(), failure->detail())
                : failure->message());
        _setFeedback(TerminalFeedback(FeedbackKind::error, failure->message(), failure->detail()));
        _armReset(_sessionTimeout());
    } else if (unexpected) {
        _setFeedback(TerminalFeedback(FeedbackKind::error, kUnexpected, *unexpected));
        _armReset(_sessionTimeout());
    }
    _busy = false;
    Q_EMIT changed();
}

void TerminalPageState::_logGuardFailure(const QString &text)
{
    _log.write(LogCategory::error, text, _employee ? _employee->logLabel() : QString());
}

// ----- Bookings ------------------------------------------------------------------------

void TerminalPageState::punch(PunchAction action)
{
    if (!_employee || _busy) {
        return;
    }
    _pendingButton = punchActionButton(action);
    const QDateTime tapped = _clock.now();
    const QString stamp = PunchService::stampTime(tapped);
    if (const auto note = _wallClock->ambiguousTimeNote(tapped)) {
        _log.write(LogCategory::error, *note, _employee->logLabel());
    }
    if (connection().clockOffTrack()) {
        const auto offset = connection().clockOffset();
        _log.write(LogCategory::error,
            QStringLiteral("Buchung bei abweichender Uhr: %1 s gegenüber dem Server")
                .arg(offset ? QString::number(
                         std::chrono::duration_cast<std::chrono::seconds>(*offset).count())
                            : QStringLiteral("?")));
    }
    Q_EMIT changed();
    DetachedTask::run(_guardedPunch(action, *_employee, stamp));
}

QCoro::Task<void> TerminalPageState::_guardedPunch(
    PunchAction action, Employee employee, QString stamp)
{
    QPointer<TerminalPageState> self(this);
    // The booking waits in a member: GCC 12 destroys the parameters of the booking coroutine
    // twice, so it takes none.
    _runningPunch = PunchRequest{ action, employee, stamp };
    const GuardedAction punch = [this] { return _punchAction(); };
    co_await _guard(punch);
    if (self) {
        _pendingButton.reset();
        Q_EMIT changed();
    }
}

QCoro::Task<void> TerminalPageState::_punchAction()
{
    const PunchAction action = _runningPunch->action;
    const Employee employee = _runningPunch->employee;
    const QString stamp = _runningPunch->stamp;
    QPointer<TerminalPageState> self(this);
    QString text = punchActionBookingText(action);
    QString extra;
    std::optional<UserStatus> status;
    std::optional<QvException> unreachable;
    try {
        status = co_await _punchService().loadStatus(employee.userNr());
    } catch (const QvException &error) {
        if (error.kind() != QvErrorKind::network) {
            throw;
        }
        unreachable = error;
    }
    if (unreachable) {
        if (self) {
            _queuePunch(employee, action, stamp, *unreachable, text);
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    const QDateTime now = _clock.now();
    const auto refusal = PunchGuard::punchRefusal(action, *status, now);
    if (refusal) {
        _counters->countRefusedPunch();
        if (_sound) {
            _sound->error();
        }
        _log.write(LogCategory::punch, QStringLiteral("%1 abgelehnt: %2").arg(text, *refusal),
            employee.logLabel());
        _status = status;
        _setFeedback(TerminalFeedback(FeedbackKind::error, *refusal));
        _armReset(_sessionTimeout());
        co_return;
    }
    if (action == PunchAction::pause && status->presenceState() == PresenceState::onBreak) {
        text = QStringLiteral("Pause beendet");
        const auto &last = status->lastStampTime();
        if (last) {
            // Server times are wall-clock times of the terminal's zone: compare fields.
            const auto length
                = between(QDateTime(last->date(), last->time()), QDateTime(now.date(), now.time()));
            if (length.count() >= 0) {
                extra
                    = QStringLiteral(" Die Pause hat %1 gedauert.").arg(formatBreakLength(length));
            }
        }
    }
    try {
        switch (action) {
        case PunchAction::come:
            co_await _punchService().punchIn(employee.userNr(), stamp);
            break;
        case PunchAction::leave:
            co_await _punchService().punchOut(employee.userNr(), stamp);
            break;
        case PunchAction::pause:
            co_await _punchService().toggleBreak(employee.userNr(), stamp);
            break;
        }
    } catch (const QvException &error) {
        if (error.kind() != QvErrorKind::network) {
            throw;
        }
        unreachable = error;
    }
    if (unreachable) {
        if (self) {
            _queuePunch(employee, action, stamp, *unreachable, text);
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    std::optional<UserStatus> after;
    try {
        after = co_await _punchService().loadStatus(employee.userNr());
    } catch (const QvException &error) {
        if (self) {
            _log.write(LogCategory::error,
                QStringLiteral("Status nach der Buchung nicht lesbar: %1").arg(error.message()),
                employee.logLabel());
        }
    } catch (const std::exception &error) {
        if (self) {
            _log.write(LogCategory::error,
                QStringLiteral("Status nach der Buchung nicht lesbar: %1")
                    .arg(QString::fromUtf8(error.what())),
                employee.logLabel());
        }
    }
    if (!self) {
        co_return;
    }
    connection().reportSuccess();
    _counters->countPunch();
    if (_sound) {
        _sound->success();
    }
    _log.write(LogCategory::punch,
        QStringLiteral("%1, Status danach: %2")
            .arg(text, after ? after->presenceStateText() : QStringLiteral("nicht gelesen")),
        employee.logLabel());
    const QDateTime shown
        = PunchGuard::confirmationTime(after ? after->lastStampTime() : std::nullopt, _clock.now());
    QString message = QStringLiteral("%1 um %2 Uhr.%3").arg(text, formatTime(shown), extra);
    const QString goodbye = farewell(action, employee);
    if (!goodbye.isEmpty()) {
        message += QLatin1Char(' ') + goodbye;
    }
    if (!after) {
        message += QStringLiteral(" Die Anzeige konnte nicht aktualisiert werden.");
    } else {
        _status = after;
    }
    _setFeedback(TerminalFeedback(FeedbackKind::success, message));
    _armReset(confirmationTime);
}

void TerminalPageState::_queuePunch(
    Employee employee, PunchAction action, QString stamp, QvException exception, QString text)
{
    const PendingPunch pending
        = PendingPunch::forEmployee(employee, punchActionPending(action), stamp, _clock.now());
    const bool kept = queue().enqueue(pending);
    connection().reportFailure(exception);
    if (!kept) {
        // The store could not keep it: saying "vorgemerkt" would promise a booking that is lost.
        if (_sound) {
            _sound->error();
        }
        _log.write(LogCategory::error,
            QStringLiteral("%1 nicht vorgemerkt: Speicher nicht beschreibbar").arg(text),
            employee.logLabel());
        _setFeedback(TerminalFeedback(FeedbackKind::error,
            QStringLiteral("Die Buchung konnte weder gesendet noch vorgemerkt werden."),
            QStringLiteral("Bitte erneut versuchen oder den Administrator verständigen.")));
        _armReset(_sessionTimeout());
        return;
    }
    _counters->countQueued();
    if (_sound) {
        _sound->success();
    }
    _setFeedback(TerminalFeedback(FeedbackKind::success,
        QStringLiteral("%1 um %2 Uhr — vorgemerkt. Der Server ist gerade nicht erreichbar; die "
                       "Buchung wird automatisch nachgetragen.")
            .arg(text, formatTime(_clock.now()))));
    _armReset(confirmationTime);
}

QString TerminalPageState::farewell(PunchAction action, const Employee &employee) const
{
    if (action == PunchAction::pause) {
        return {};
    }
    const QString name = employee.firstname().isEmpty() ? employee.name() : employee.firstname();
    const auto &list = action == PunchAction::come ? Farewell::afterCome() : Farewell::afterLeave();
    return Farewell::pick(list, _clock.now(), employee.userNr())
        .greeting(name, settings().farewellSymbols());
}

// ----- Session end, activity, dimming --------------------------------------------------

void TerminalPageState::resetSession()
{
    _resetTimer.stop();
    if (_busy || _pendingButton || _loading->isLoading()) {
        _armReset(_sessionTimeout());
        return;
    }
    _armDim();
    _resetAt.reset();
    _input.clear();
    _overflow = false;
    _employee.reset();
    _status.reset();
    _photoFile.clear();
    _busy = false;
    _pendingButton.reset();
    _setFeedback(std::nullopt);
}

void TerminalPageState::touch()
{
    if (_employee) {
        _armReset(_sessionTimeout());
    }
    wake();
}

void TerminalPageState::wake()
{
    if (_dimmed) {
        _dimmed = false;
        Q_EMIT changed();
    }
    _armDim();
}

void TerminalPageState::closeFeedback()
{
    _setFeedback(std::nullopt);
}

void TerminalPageState::_armReset(std::chrono::milliseconds duration)
{
    _resetTimer.stop();
    _now = _clock.now();
    _resetAt = _now.addMSecs(duration.count());
    _resetDuration = duration;
    _resetTimer.start(duration);
    Q_EMIT changed();
}

void TerminalPageState::_armDim()
{
    _dimTimer.stop();
    if (const auto after = settings().dimAfter()) {
        _dimTimer.start(*after);
    }
}

std::chrono::milliseconds TerminalPageState::_sessionTimeout() const
{
    return settings().sessionTimeout();
}

void TerminalPageState::_keySound()
{
    if (_sound) {
        _sound->key();
    }
}

void TerminalPageState::_setFeedback(std::optional<TerminalFeedback> feedback)
{
    _feedback = std::move(feedback);
    _feedbackTimer.stop();
    _feedbackTimer.disconnect(this);
    if (_feedback) {
        if (!_feedback->isError()) {
            _lastError.reset();
        } else {
            _counters->countError();
            _lastError = _feedback->hasDetail()
                ? QStringLiteral("%1\n%2").arg(_feedback->message(), _feedback->detail())
                : _feedback->message();
            if (!_employee) {
                const TerminalFeedback shown = *_feedback;
                connect(&_feedbackTimer, &QTimer::timeout, this, [this, shown] {
                    if (_feedback == shown) {
                        _setFeedback(std::nullopt);
                    }
                });
                _feedbackTimer.start();
            }
        }
    }
    Q_EMIT changed();
}

// ----- Services ------------------------------------------------------------------------

void TerminalPageState::_onConnectionChanged()
{
    ConnectionMonitor &monitor = connection();
    if (monitor.state() == ConnectionState::offline) {
        _counters->countOutage();
        _setFeedback(TerminalFeedback(FeedbackKind::error,
            monitor.reason().value_or(QStringLiteral(
                "Keine Verbindung zum Server. Buchungen sind derzeit nicht möglich.")),
            QStringLiteral("Das Terminal versucht es alle %1 Sekunden erneut.")
                .arg(settings().connectionRetryInterval().count())));
        return;
    }
    if (_feedback && _feedback->isError() && !_employee) {
        _setFeedback(std::nullopt);
    } else {
        Q_EMIT changed();
    }
    if (queue().count() > 0) {
        DetachedTask::run(queue().flush());
    }
}

void TerminalPageState::_onQueueChanged()
{
    const qsizetype length = queue().count();
    for (qsizetype left = length; left < _lastQueueLength; ++left) {
        _counters->countReplayed();
    }
    _lastQueueLength = length;
    Q_EMIT changed();
}

void TerminalPageState::_onLoadingChanged()
{
    if (!_loading->isLoading()) {
        _loadingTimer.stop();
        if (_employee) {
            _armReset(_sessionTimeout());
        }
        return;
    }
    _resetTimer.stop();
    _resetAt.reset();
    _loadingTimer.start();
    Q_EMIT changed();
}

void TerminalPageState::_onBatteryChanged()
{
    if (const auto level = lowBatteryLevel()) {
        _log.write(LogCategory::system,
            QStringLiteral("Akkustand %1 %, Terminal laeuft auf Batterie").arg(*level));
    }
    Q_EMIT changed();
}

HeartbeatState TerminalPageState::_heartbeatState() const
{
    HeartbeatState state;
    const TerminalSettings current = settings();
    state.workplaceName = current.workplaceName();
    if (_versionInfo) {
        state.versionLabel = _versionInfo->label();
    }
    state.baseUrl = current.baseUrl();
    state.connection = _connection ? _connection->state() : ConnectionState::unknown;
    state.waitingBookings = queueLength();
    state.started = _startedAt;
    state.lastError = _lastError.value_or(QString());
    return state;
}

// ----- Administration ------------------------------------------------------------------

void TerminalPageState::openAdminMenu()
{
    DetachedTask::run(_runAdminMenu());
}

QCoro::Task<void> TerminalPageState::_runAdminMenu()
{
    QPointer<TerminalPageState> self(this);
    _resetTimer.stop();
    _resetAt.reset();
    const bool allowed = co_await AdminGate::ask(
        _options.dialogParent, _settings, _loginLock, QStringLiteral("Administrator"));
    if (!self) {
        co_return;
    }
    if (!allowed) {
        touch();
        co_return;
    }
    const std::optional<AdminChoice> choice = co_await AdminMenu::ask(_options.dialogParent, false);
    if (!self) {
        co_return;
    }
    if (choice == AdminChoice::exit) {
        _log.write(LogCategory::admin, QStringLiteral("Terminal über Administrator beendet"));
        if (_options.kiosk) {
            _options.kiosk->exitApp();
        } else if (_options.exitApplication) {
            _options.exitApplication();
        }
        co_return;
    }
    touch();
}

void TerminalPageState::openConnectionHelp()
{
    DetachedTask::run(ConnectionHelpDialog::show(
        _options.dialogParent, connection(), settings().baseUrl(), {}, _clock));
}

QCoro::Task<void> TerminalPageState::_runSetup()
{
    QPointer<TerminalPageState> self(this);
    _dimTimer.stop();
    ConnectionTestOptions test;
    test.clock = _clock;
    test.requestTimeout = _options.requestTimeout;
    const bool saved = co_await SetupDialog::show(_options.dialogParent, _settings, test);
    if (!self) {
        co_return;
    }
    if (saved) {
        _apiClient().invalidateSession();
        _loginLock = buildLoginLock(settings(), _clock);
        _log.write(LogCategory::admin,
            QStringLiteral("Verbindungsdaten bei Erstinbetriebnahme eingerichtet"));
        co_await connection().check();
        if (!self) {
            co_return;
        }
    }
    _armDim();
}
