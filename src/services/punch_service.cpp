/*
 * Turns the terminal's employee operations into RPC calls on QvApiClient and checks their answers.
 * Parameter objects are built by plain functions outside the coroutines, and each booking reads
 * the current TerminalSettings through the settings callback when it is called. Identification
 * first resolves a staff number to a user number, then loads the employee while refusing the
 * terminal's own service account. In identifyWithStatus, the status is loaded at the same time.
 * Stamp times are compared as wall-clock seconds in the one text form that secondText produces,
 * for both server stamp pairs and queued stamp times.
 */
#include "services/punch_service.h"

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "api/server_values.h"
#include "api/worktimestamp_pair.h"
#include "config/ordered_json_object.h"
#include "services/server_lists.h"

#include <QJsonObject>

#include <exception>
#include <memory>
#include <optional>

namespace {

using ServerLists::objectsOf;

/// The terminal's own device code in `stampdevice`.
constexpr int kTerminalDevice = 2;

/// The RPC parameters, built outside the coroutines: GCC cannot keep an initializer list of
/// literal keys across a suspension.
OrderedJsonObject userParams(const QString &userNr)
{
    return { { QStringLiteral("user_nr"), userNr } };
}

OrderedJsonObject punchInParams(
    const TerminalSettings &settings, const QString &userNr, const QString &stampTime)
{
    // Only punch-in sends a workplace and ForcePunchIn. Punch-out sends the stamp mode without a
    // workplace, and the break request sends neither.
    return {
        { QStringLiteral("sStamptime"), stampTime },
        { QStringLiteral("sTimezone"), settings.timezone() },
        { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("stampmode"), settings.stampMode() },
        { QStringLiteral("newworkplace_nr"), settings.workplaceNr() },
        { QStringLiteral("ForcePunchIn"), false },
        { QStringLiteral("stampdevice"), kTerminalDevice },
    };
}

OrderedJsonObject punchOutParams(
    const TerminalSettings &settings, const QString &userNr, const QString &stampTime)
{
    return {
        { QStringLiteral("sStamptime"), stampTime },
        { QStringLiteral("sTimezone"), settings.timezone() },
        { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("stampmode"), settings.stampMode() },
        { QStringLiteral("stampdevice"), kTerminalDevice },
    };
}

OrderedJsonObject breakParams(
    const TerminalSettings &settings, const QString &userNr, const QString &stampTime)
{
    return {
        { QStringLiteral("sStamptime"), stampTime },
        { QStringLiteral("sTimezone"), settings.timezone() },
        { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("stampdevice"), kTerminalDevice },
    };
}

OrderedJsonObject stampPairsParams(const QString &userNr)
{
    OrderedJsonObject params;
    // The stamp pair request nests the user filter one level deeper, under aparamsObj, unlike the
    // other calls.
    params.insert(QStringLiteral("aparamsObj"), userParams(userNr));
    return params;
}

OrderedJsonObject staffNumberParams(int staffNumber)
{
    return { { QStringLiteral("persnr"), staffNumber } };
}

/// Remembers which of several concurrent tasks failed first.
struct FirstFailure
{
    std::exception_ptr error;
};

// Wraps a task so that, among the tasks sharing first, the exception thrown earliest in time is
// recorded. The exception is still rethrown unchanged to whoever awaits the wrapper.
template <typename T>
QCoro::Task<T> noteFailure(QCoro::Task<T> task, std::shared_ptr<FirstFailure> first)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        // A later failure leaves the recorded one untouched.
        if (!first->error)
            first->error = std::current_exception();
        throw;
    }
}

/// The second of a date and a wall-clock time; a zone is not involved, so a time in the hour
/// a clock change skips stays as written.
QString secondText(const QDate &date, const QTime &time)
{
    // The HH:mm:ss format drops milliseconds, so 08:15:30.250 and 08:15:30 give the same second.
    return date.toString(Qt::ISODate) + QLatin1Char('T')
        + time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

PunchService::PunchService(QvApiClient &client, SettingsSource settings, Clock clock)
    : _client(client)
    , _settings(std::move(settings))
    , _clock(std::move(clock))
{ }

QCoro::Task<Employee> PunchService::identifyByStaffNumber(int staffNumber)
{
    const QString userNr = co_await _resolve(staffNumber);
    co_return co_await _loadEmployee(userNr);
}

QCoro::Task<std::pair<Employee, UserStatus>> PunchService::identifyWithStatus(int staffNumber)
{
    const QString userNr = co_await _resolve(staffNumber);
    // Both requests are under way before the first answer is awaited, so an identification
    // waits for one answer time instead of two.
    const auto first = std::make_shared<FirstFailure>();
    QCoro::Task<Employee> employee = noteFailure(_loadEmployee(userNr), first);
    QCoro::Task<UserStatus> status = noteFailure(loadStatus(userNr), first);
    try {
        // The employee is awaited first. If the status request failed earlier in time, the catch
        // below still reports that failure rather than the employee's.
        Employee loaded = co_await std::move(employee);
        UserStatus current = co_await std::move(status);
        co_return std::make_pair(std::move(loaded), std::move(current));
    } catch (...) {
        // current_exception is the fallback for a throw that did not pass through noteFailure.
        std::rethrow_exception(first->error ? first->error : std::current_exception());
    }
}

QCoro::Task<UserStatus> PunchService::loadStatus(QString userNr)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("WTGetUserStatus"), userParams(userNr));
    // Any answer that is not a JSON object, including null, is reported as a server error.
    if (!answer.isObject()) {
        throw QvException(QvErrorKind::server,
            QStringLiteral("Der Anwesenheitsstatus konnte nicht geladen werden."));
    }
    co_return UserStatus::fromJson(answer.toObject());
}

QCoro::Task<Employee> PunchService::loadEmployee(QString userNr)
{
    co_return co_await _loadEmployee(std::move(userNr));
}

QCoro::Task<void> PunchService::punchIn(QString userNr, QString stampTime)
{
    // The settings are copied once before the request, so a change while awaiting cannot alter
    // these parameters.
    const TerminalSettings settings = _settings();
    co_await _client.rpc(QStringLiteral("WTPunchIn"), punchInParams(settings, userNr, stampTime));
}

QCoro::Task<void> PunchService::punchOut(QString userNr, QString stampTime)
{
    const TerminalSettings settings = _settings();
    co_await _client.rpc(QStringLiteral("WTPunchOut"), punchOutParams(settings, userNr, stampTime));
}

QCoro::Task<void> PunchService::toggleBreak(QString userNr, QString stampTime)
{
    const TerminalSettings settings = _settings();
    co_await _client.rpc(QStringLiteral("WTPunchBreak"), breakParams(settings, userNr, stampTime));
}

QString PunchService::stampTime() const
{
    return stampTime(_clock.now());
}

QString PunchService::stampTime(const QDateTime &time)
{
    // The 'T' is not a format letter and stays literal. Milliseconds and zone are dropped, so
    // 08:15:30.250 gives ...T08:15:30.
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QMap<QString, QString> PunchService::visibleFor(const QString &userNr)
{
    return { { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("visibility"), QStringLiteral("2") } };
}

QCoro::Task<bool> PunchService::hasStampAt(QString userNr, QString stamptime)
{
    const std::optional<QString> wanted = stampSecond(stamptime);
    // An unparsable stamp time counts as not on the server, without a request.
    if (!wanted)
        co_return false;
    const QSet<QString> seconds = co_await stampSecondsOf(userNr);
    co_return seconds.contains(*wanted);
}

QCoro::Task<QSet<QString>> PunchService::stampSecondsOf(QString userNr)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("WTGetWorktimestampPairs"), stampPairsParams(userNr));
    QSet<QString> seconds;
    for (const QJsonObject &object : objectsOf(answer)) {
        const WorktimestampPair pair = WorktimestampPair::fromJson(object);
        // Rows of other employees are skipped, as judged by ServerValues::sameGuid against the
        // requested number.
        if (!ServerValues::sameGuid(pair.userNr(), userNr))
            continue;
        // Each pair gives up to two seconds; an end that is missing or invalid adds nothing.
        for (const std::optional<QDateTime> &stamp : { pair.fromTime(), pair.tillTime() }) {
            if (stamp && stamp->isValid())
                seconds.insert(secondText(stamp->date(), stamp->time()));
        }
    }
    co_return seconds;
}

std::optional<QString> PunchService::stampSecond(const QString &stamptime)
{
    // Text before the first 'T' must be an ISO date and text after it an ISO time. Whatever
    // precision the time text has, secondText rewrites it as HH:mm:ss, so queued and server times
    // compare at the second.
    const qsizetype separator = stamptime.indexOf(QLatin1Char('T'));
    if (separator < 0)
        return std::nullopt;
    const QDate date = QDate::fromString(stamptime.left(separator), Qt::ISODate);
    const QTime time = QTime::fromString(stamptime.mid(separator + 1), Qt::ISODate);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return secondText(date, time);
}

QCoro::Task<QString> PunchService::_resolve(int staffNumber)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("GetUserByPersnr"), staffNumberParams(staffNumber));
    const QString userNr = answer.toString();
    // A non-string answer also yields an empty text and is reported as an unknown staff number.
    if (userNr.isEmpty()) {
        throw QvException(QvErrorKind::unknownEmployee,
            QStringLiteral("Personalnummer %1 ist unbekannt. Bitte Eingabe prüfen.")
                .arg(staffNumber));
    }
    co_return userNr;
}

QCoro::Task<Employee> PunchService::_loadEmployee(QString userNr)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("GetUsername"), userParams(userNr));
    if (!answer.isObject()) {
        throw QvException(QvErrorKind::server,
            QStringLiteral("Die Mitarbeiterdaten konnten nicht geladen werden."));
    }
    QJsonObject json = answer.toObject();
    // The requested user number overwrites any user_nr in the answer before Employee::fromJson
    // reads it.
    json.insert(QStringLiteral("user_nr"), userNr);
    Employee employee = Employee::fromJson(json);

    const QString serviceUser = _settings().serviceUser().trimmed();
    const bool ownNumber = _isOwnAccount(employee.userNr());
    // An empty configured service user never matches, so an employee with an empty login name is
    // not refused by this test.
    const bool ownLogin = !serviceUser.isEmpty()
        && QString::compare(serviceUser, employee.loginName().trimmed(), Qt::CaseInsensitive) == 0;
    if (ownNumber || ownLogin) {
        // The user reads the same words as for a number that does not exist; only the log
        // tells the difference.
        throw QvException(QvErrorKind::unknownEmployee,
            QStringLiteral("Diese Personalnummer ist unbekannt. Bitte Eingabe prüfen."),
            QStringLiteral("Systemkonto des Terminals (%1) — eine Anmeldung damit ist nicht "
                           "vorgesehen.")
                .arg(employee.loginName()));
    }
    co_return employee;
}

bool PunchService::_isOwnAccount(const QString &userNr) const
{
    return ServerLists::isServiceAccount(_client, userNr);
}
