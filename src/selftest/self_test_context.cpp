/*
 * Holds the per-run state the self-test checks share, together with the reads several of them use.
 * allTotals fetches the test employee's day totals once and caches them. newestDay, weekOfNewest
 * and monthOfNewest all build on that cache, so the employee must be set first or they yield empty
 * lists or none. employmentOn and workdays ask the server or the time account anew on each call.
 * The static helpers format dates and hours for report text and request values.
 */
#include "selftest/self_test_context.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "selftest/settled_read.h"
#include "services/punch_service.h"
#include "services/server_lists.h"
#include "services/time_account.h"

#include <QJsonValue>

#include <algorithm>
#include <vector>

const QString SelfTestContext::noEmployee = QStringLiteral("kein Mitarbeiter zum Prüfen");
const QString SelfTestContext::emptyGuid = QStringLiteral("{11111111-1111-1111-1111-111111111111}");

SelfTestContext::SelfTestContext(SelfTestServices services)
    : _services(std::move(services))
{ }

QDate SelfTestContext::today() const
{
    return _services.clock.now().date();
}

// Returns none both when the answer is not a JSON object and when its trimmed employment_nr is the
// empty GUID; callers cannot tell these two cases apart.
QCoro::Task<std::optional<QJsonObject>> SelfTestContext::employmentOn(QString userNr, QDate day)
{
    OrderedJsonObject params;
    params.insert(QStringLiteral("user_nr"), userNr);
    params.insert(QStringLiteral("sitemdate"), iso(day));
    const QJsonValue answer
        = co_await _services.client.rpc(QStringLiteral("WTEmploymentsUserGetEmployment"), params);
    if (!answer.isObject())
        co_return std::nullopt;
    const QJsonObject employment = answer.toObject();
    if (ServerValues::isEmptyGuid(
            ServerValues::trimmedText(employment.value(QLatin1String("employment_nr")))))
        co_return std::nullopt;
    co_return employment;
}

QCoro::Task<QList<WorktimeTotal>> SelfTestContext::allTotals()
{
    // Nothing is fetched or cached without an employee, so a call after setEmployee still fetches.
    if (!_employee)
        co_return QList<WorktimeTotal>{};
    if (_totals) {
        // A copy: QCoro moves a returned lvalue, which would empty the cache.
        QList<WorktimeTotal> cached = *_totals;
        co_return cached;
    }
    const QString userNr = _employee->userNr();
    QMap<QString, QString> query = PunchService::visibleFor(userNr);
    // Only this one page of up to 400 rows is read.
    query.insert(QStringLiteral("pagesize"), QStringLiteral("400"));
    const QJsonValue answer
        = co_await _services.client.get(QStringLiteral("/api/worktimetotals"), query);
    QList<WorktimeTotal> totals;
    // Rows of other users are dropped by GUID comparison. Rows without an item date are dropped
    // too, because the sort below and newestDay dereference itemDate.
    for (const QJsonObject &row : ServerLists::objectsOf(answer)) {
        if (!ServerValues::sameGuid(
                ServerValues::trimmedText(row.value(QLatin1String("user_nr"))), userNr))
            continue;
        WorktimeTotal total = WorktimeTotal::fromJson(row);
        if (total.itemDate())
            totals.append(std::move(total));
    }
    // stable_sort keeps the server's order among rows of the same date.
    std::stable_sort(totals.begin(), totals.end(),
        [](const auto &a, const auto &b) { return a.itemDate()->date() < b.itemDate()->date(); });
    // setEmployee never resets this cache, so every later call in the run returns the totals of
    // this first fetch.
    _totals = totals;
    co_return totals;
}

QCoro::Task<QMap<QDate, bool>> SelfTestContext::workdays(QString userNr, QList<QDate> days)
{
    std::vector<QCoro::Task<SettledRead<QMap<QDate, bool>>>> reads;
    // Every read is started before the first is awaited, one per day, and settle keeps each
    // failure in its answer instead of throwing.
    for (const QDate day : days)
        reads.push_back(settle(_services.timeAccount.workdays(userNr, QList<QDate>() << day)));
    // Every read ends here before any error is passed on: none outlives the check.
    std::vector<SettledRead<QMap<QDate, bool>>> answers;
    for (QCoro::Task<SettledRead<QMap<QDate, bool>>> &read : reads) {
        SettledRead<QMap<QDate, bool>> answer = co_await std::move(read);
        answers.push_back(std::move(answer));
    }
    QMap<QDate, bool> workdays;
    // value() is read in the order of days, so if the 3rd and 5th days failed, the 3rd day's error
    // is the one passed on, after all reads have ended.
    for (const SettledRead<QMap<QDate, bool>> &answer : answers)
        workdays.insert(answer.value());
    co_return workdays;
}

QCoro::Task<QJsonValue> SelfTestContext::workModels()
{
    QMap<QString, QString> query;
    query.insert(QStringLiteral("pagesize"), QStringLiteral("200"));
    co_return co_await _services.client.get(QStringLiteral("/api/workmodelweeks"), query);
}

QCoro::Task<std::optional<QDate>> SelfTestContext::newestDay()
{
    const QList<WorktimeTotal> totals = co_await allTotals();
    if (totals.isEmpty())
        co_return std::nullopt;
    // The last row is the newest because allTotals sorts oldest first, and its item date is
    // present because undated rows were filtered out.
    co_return totals.last().itemDate()->date();
}

QCoro::Task<QList<WorktimeTotal>> SelfTestContext::weekOfNewest()
{
    const std::optional<QDate> newest = co_await newestDay();
    if (!_employee || !newest)
        co_return QList<WorktimeTotal>{};
    const TimeAccount::Totals week
        = co_await _services.timeAccount.weekTotals(_employee->userNr(), *newest);
    co_return week.values();
}

QCoro::Task<QList<WorktimeTotal>> SelfTestContext::monthOfNewest()
{
    const std::optional<QDate> newest = co_await newestDay();
    if (!_employee || !newest)
        co_return QList<WorktimeTotal>{};
    const TimeAccount::Totals month = co_await _services.timeAccount.monthTotals(
        _employee->userNr(), newest->year(), newest->month());
    co_return month.values();
}

QString SelfTestContext::day(const std::optional<QDate> &date)
{
    // A default-constructed or otherwise invalid date also gives "?".
    if (!date || !date->isValid())
        return QStringLiteral("?");
    return date->toString(QStringLiteral("dd.MM.yyyy"));
}

QString SelfTestContext::h(double hours)
{
    // QString::number uses a point whatever the locale: 7.5 gives "7.50".
    return QString::number(hours, 'f', 2);
}

QString SelfTestContext::iso(QDate date)
{
    // Day 5 of month 3 gives yyyy-03-05T00:00:00, midnight with no time zone.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
}

QString SelfTestContext::shortDay(QDate date)
{
    // Day 5 of month 3 gives "5.3.".
    return QStringLiteral("%1.%2.").arg(date.day()).arg(date.month());
}
