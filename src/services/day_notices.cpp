/*
 * Builds the notice for a user and day from three sources in turn. It asks the holiday cache, then
 * the server whether the day is a workday, and only on a holiday whether work on holidays is
 * allowed. Results are kept under a key of user number and date, but only when the workday answer
 * arrived.
 */
#include "services/day_notices.h"

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "config/ordered_json_object.h"
#include "services/account_days.h"
#include "services/holiday_cache.h"

namespace {

OrderedJsonObject dayParams(const QString &userNr, QDate day)
{
    return { { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("sitemdate"), AccountDays::dateParam(day) } };
}

// An answer that is not a boolean counts as unknown rather than false.
std::optional<bool> truthOf(const QJsonValue &answer)
{
    return answer.isBool() ? std::optional(answer.toBool()) : std::nullopt;
}

} // namespace

DayNotices::DayNotices(QvApiClient &client, HolidayCache &holidays, Clock clock)
    : _client(client)
    , _holidays(holidays)
    , _kept(std::move(clock))
{ }

QCoro::Task<DayNotice> DayNotices::dayNotice(QString userNr, QDate day)
{
    _kept.forgetOtherDates();
    // The key joins the user number and the date parameter with "|", so one user's notices for
    // different days never share an entry.
    const QString key = QStringLiteral("%1|%2").arg(userNr, AccountDays::dateParam(day));
    if (const std::optional<DayNotice> kept = _kept.value(key))
        co_return *kept;

    std::optional<Holiday> holiday;
    std::optional<bool> isWorkday;
    std::optional<bool> canWorkOnHolidays;
    const OrderedJsonObject params = dayParams(userNr, day);
    // Each answer builds on the one before; what a failure leaves unasked stays unknown.
    try {
        holiday = co_await _holidays.lookup(userNr, day);
        isWorkday
            = truthOf(co_await _client.rpc(QStringLiteral("WTWorktimemodelIsWorkday"), params));
        // The holiday-work question is asked only on a holiday, since the notice uses that answer
        // only then.
        if (holiday)
            canWorkOnHolidays = truthOf(
                co_await _client.rpc(QStringLiteral("WTWorkmodelCheckCanWorkOnHolidays"), params));
    } catch (const QvException &) {
        // The notice tells what is known; it is asked afresh next time.
    }
    const DayNotice notice(holiday, isWorkday, canWorkOnHolidays);
    // A notice without a workday answer, for example after a failure at or before that call, is
    // not kept, so the next call asks again.
    if (isWorkday.has_value())
        _kept.insert(key, notice);
    co_return notice;
}
