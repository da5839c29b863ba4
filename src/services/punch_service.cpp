#include "services/punch_service.h"

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "api/server_values.h"
#include "api/worktimestamp_pair.h"
#include "config/ordered_json_object.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {

/// The terminal's own device code in `stampdevice`.
constexpr int kTerminalDevice = 2;
/// Upper bound of rows the lists ask for.
constexpr int kListSize = 500;

/// The RPC parameters, built outside the coroutines: GCC cannot keep an initializer list of
/// literal keys across a suspension.
OrderedJsonObject userParams(const QString &userNr)
{
    return { { QStringLiteral("user_nr"), userNr } };
}

OrderedJsonObject punchInParams(
    const TerminalSettings &settings, const QString &userNr, const QString &stampTime)
{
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

OrderedJsonObject activeStampParams(const UserStatus &status)
{
    return {
        { QStringLiteral("user_nr"), status.userNr() },
        { QStringLiteral("worktimestamp_nr"), status.activeWorktimestampNr() },
    };
}

OrderedJsonObject setWorkplaceParams(const QString &stampNr, const QString &workplaceNr)
{
    return {
        { QStringLiteral("worktimestamp_nr"), stampNr },
        { QStringLiteral("workplace_nr"), workplaceNr },
    };
}

OrderedJsonObject searchParams(EmployeeVisibility visibility, bool worktimeOnly)
{
    return {
        { QStringLiteral("name"), QString() },
        { QStringLiteral("numberOfUsers"), kListSize },
        { QStringLiteral("avisibility"), employeeVisibilityCode(visibility) },
        { QStringLiteral("isWorktime"), worktimeOnly },
    };
}

OrderedJsonObject presenceBoardParams()
{
    return {
        { QStringLiteral("iVisibility"), 2 },
        { QStringLiteral("sortfield"), QStringLiteral("lastname") },
        { QStringLiteral("sortdirection"), QStringLiteral("asc") },
        { QStringLiteral("username"), QString() },
        { QStringLiteral("activetimestamponly"), true },
        { QStringLiteral("count"), kListSize },
    };
}

OrderedJsonObject stampPairsParams(const QString &userNr)
{
    OrderedJsonObject params;
    params.insert(QStringLiteral("aparamsObj"), userParams(userNr));
    return params;
}

OrderedJsonObject staffNumberParams(int staffNumber)
{
    return { { QStringLiteral("persnr"), staffNumber } };
}

QMap<QString, QString> listQuery()
{
    return { { QStringLiteral("pagesize"), QStringLiteral("500") } };
}

/// Remembers which of several concurrent tasks failed first.
struct FirstFailure
{
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<T> noteFailure(QCoro::Task<T> task, std::shared_ptr<FirstFailure> first)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        if (!first->error)
            first->error = std::current_exception();
        throw;
    }
}

/// The JSON objects of a list answer in server order; nothing for any other answer.
QList<QJsonObject> objectsOf(const QJsonValue &answer)
{
    QList<QJsonObject> objects;
    if (!answer.isArray())
        return objects;
    const QJsonArray array = answer.toArray();
    for (const QJsonValue &item : array) {
        if (item.isObject())
            objects.append(item.toObject());
    }
    return objects;
}

/// The wall-clock fields of a stamp time text; a zone is not involved, so a time in the
/// hour a clock change skips stays as written.
std::optional<std::pair<QDate, QTime>> parseStampTime(const QString &text)
{
    const qsizetype separator = text.indexOf(QLatin1Char('T'));
    if (separator < 0)
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(separator), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(separator + 1), Qt::ISODate);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::make_pair(date, QTime(time.hour(), time.minute(), time.second()));
}

bool sameSecond(const std::optional<QDateTime> &stamp, const std::pair<QDate, QTime> &wanted)
{
    if (!stamp || !stamp->isValid())
        return false;
    const QTime time = stamp->time();
    return stamp->date() == wanted.first
        && QTime(time.hour(), time.minute(), time.second()) == wanted.second;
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
        Employee loaded = co_await std::move(employee);
        UserStatus current = co_await std::move(status);
        co_return std::make_pair(std::move(loaded), std::move(current));
    } catch (...) {
        std::rethrow_exception(first->error ? first->error : std::current_exception());
    }
}

QCoro::Task<UserStatus> PunchService::loadStatus(QString userNr)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("WTGetUserStatus"), userParams(userNr));
    if (!answer.isObject()) {
        throw QvException(QvErrorKind::server,
            QStringLiteral("Der Anwesenheitsstatus konnte nicht geladen werden."));
    }
    co_return UserStatus::fromJson(answer.toObject());
}

QCoro::Task<void> PunchService::punchIn(QString userNr, QString stampTime)
{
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
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QCoro::Task<QString> PunchService::activeWorkplaceNr(UserStatus status)
{
    if (!ServerValues::isEmptyGuid(status.workplaceNr()))
        co_return status.workplaceNr();
    if (status.activeWorktimestampNr().isEmpty())
        co_return QString();
    const QJsonValue answer = co_await _client.rpc(
        QStringLiteral("WTGetActiveWorktimestamp"), activeStampParams(status));
    if (!answer.isObject())
        co_return QString();
    co_return ServerValues::text(answer.toObject().value(QLatin1String("workplace_nr")));
}

QCoro::Task<void> PunchService::setWorkplace(QString stampNr, QString workplaceNr)
{
    co_await _client.rpc(
        QStringLiteral("WTWorktimestampSetWorkplace"), setWorkplaceParams(stampNr, workplaceNr));
}

QCoro::Task<QList<EmployeeSummary>> PunchService::searchEmployees(
    EmployeeVisibility visibility, bool worktimeOnly)
{
    const QJsonValue answer = co_await _client.rpc(
        QStringLiteral("SearchUser"), searchParams(visibility, worktimeOnly));
    QList<EmployeeSummary> rows;
    for (const QJsonObject &object : objectsOf(answer)) {
        EmployeeSummary row = EmployeeSummary::fromJson(object);
        if (!_isOwnAccount(row.userNr()))
            rows.append(std::move(row));
    }
    co_return rows;
}

QCoro::Task<QList<PresenceEntry>> PunchService::presenceBoard()
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("GetActiveTimestamps"), presenceBoardParams());
    QList<PresenceEntry> rows;
    for (const QJsonObject &object : objectsOf(answer)) {
        PresenceEntry row = PresenceEntry::fromJson(object);
        if (!row.displayName().isEmpty() && !_isOwnAccount(row.userNr()))
            rows.append(std::move(row));
    }
    co_return rows;
}

QCoro::Task<QList<Workplace>> PunchService::loadWorkplaces()
{
    const QJsonValue answer = co_await _client.get(QStringLiteral("/api/workplaces"), listQuery());
    QList<Workplace> workplaces;
    for (const QJsonObject &object : objectsOf(answer)) {
        Workplace workplace = Workplace::fromJson(object);
        if (workplace.active() && !workplace.workplaceNr().isEmpty())
            workplaces.append(std::move(workplace));
    }
    std::stable_sort(
        workplaces.begin(), workplaces.end(), [](const Workplace &a, const Workplace &b) {
            return a.workplaceName().toLower() < b.workplaceName().toLower();
        });
    co_return workplaces;
}

QCoro::Task<RightsReport> PunchService::accountRights()
{
    const QJsonValue answer = co_await _client.get(QStringLiteral("/api/userrights"), listQuery());
    QSet<QString> granted;
    for (const QJsonObject &object : objectsOf(answer)) {
        QJsonValue number = object.value(QLatin1String("right_nr"));
        if (number.isUndefined())
            number = object.value(QLatin1String("rightnr"));
        const QString text = ServerValues::text(number);
        if (!text.isEmpty())
            granted.insert(text);
    }
    co_return RightsReport::from(granted, false);
}

QMap<QString, QString> PunchService::visibleFor(const QString &userNr)
{
    return { { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("visibility"), QStringLiteral("2") } };
}

QCoro::Task<bool> PunchService::hasStampAt(QString userNr, QString stamptime)
{
    const std::optional<std::pair<QDate, QTime>> wanted = parseStampTime(stamptime);
    if (!wanted)
        co_return false;
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("WTGetWorktimestampPairs"), stampPairsParams(userNr));
    for (const QJsonObject &object : objectsOf(answer)) {
        const WorktimestampPair pair = WorktimestampPair::fromJson(object);
        if (ServerValues::sameGuid(pair.userNr(), userNr)
            && (sameSecond(pair.fromTime(), *wanted) || sameSecond(pair.tillTime(), *wanted)))
            co_return true;
    }
    co_return false;
}

QCoro::Task<QString> PunchService::_resolve(int staffNumber)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("GetUserByPersnr"), staffNumberParams(staffNumber));
    const QString userNr = answer.toString();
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
    json.insert(QStringLiteral("user_nr"), userNr);
    Employee employee = Employee::fromJson(json);

    const QString serviceUser = _settings().serviceUser().trimmed();
    const bool ownNumber = _isOwnAccount(employee.userNr());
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
    const QString own = _client.serviceUserNr();
    return !own.isEmpty() && ServerValues::sameGuid(own, userNr);
}
