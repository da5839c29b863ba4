/*
 * Answers, per employee and day, whether that day is a public holiday, asking the server by RPC at
 * most once per key on each date. lookup first checks the answers kept for today, then joins a
 * shared HolidayLookup that is already in flight, and otherwise starts one fetch. It keeps that
 * fetch's result and hands it to every waiter. _fetchHoliday asks up to three questions in turn:
 * whether the day is a holiday, its name, and whether it is a half day.
 */
#include "services/holiday_cache.h"

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "config/ordered_json_object.h"
#include "services/account_days.h"
#include "services/holiday_lookup.h"

#include <QCoroSignal>

namespace {

QString keyOf(const QString &userNr, QDate day)
{
    // The user number is used exactly as given, so numbers that differ only in letter case get
    // separate entries. Month and day are not zero-padded.
    return QStringLiteral("%1|%2-%3-%4")
        .arg(userNr)
        .arg(day.year())
        .arg(day.month())
        .arg(day.day());
}

OrderedJsonObject dayParams(const QString &userNr, QDate day)
{
    return { { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("sitemdate"), AccountDays::dateParam(day) } };
}

} // namespace

HolidayCache::HolidayCache(QvApiClient &client, Clock clock)
    : _client(client)
    , _results(std::move(clock))
{ }

HolidayCache::~HolidayCache() = default;

QCoro::Task<std::optional<Holiday>> HolidayCache::lookup(QString userNr, QDate day)
{
    _results.forgetOtherDates();
    const QString key = keyOf(userNr, day);
    // The outer optional says whether an answer is kept, and the inner one whether that answer is
    // a holiday. A kept "no holiday" therefore returns none without asking the server.
    if (const std::optional<std::optional<Holiday>> result = _results.value(key))
        co_return *result;
    // A lookup of the same key that started earlier and is still waiting is joined, so the server
    // is not asked twice.
    if (const auto pending = _inFlight.value(key))
        co_return co_await _awaitShared(pending);

    const auto pending = std::make_shared<HolidayLookup>();
    // Registered before the first co_await, so that lookups overlapping this one find it while it
    // waits.
    _inFlight.insert(key, pending);
    try {
        std::optional<Holiday> holiday = co_await _fetchHoliday(userNr, day);
        // Kept before the pending entry is removed and the waiters are woken, so a lookup that
        // starts in between finds the stored result.
        _results.insert(key, holiday);
        _inFlight.remove(key);
        pending->succeed(holiday);
        co_return holiday;
    } catch (...) {
        _inFlight.remove(key);
        pending->fail(std::current_exception());
        throw;
    }
}

QCoro::Task<QMap<QDate, Holiday>> HolidayCache::lookupAll(QString userNr, QList<QDate> days)
{
    QMap<QDate, Holiday> holidays;
    for (const QDate day : days) {
        // Each day awaits the previous one. A day that throws ends the whole call with that
        // exception, and the holidays gathered so far are lost.
        if (const std::optional<Holiday> holiday = co_await lookup(userNr, day))
            holidays.insert(day, *holiday);
    }
    co_return holidays;
}

std::optional<Holiday> HolidayCache::known(const QString &userNr, QDate day) const
{
    // value_or flattens both layers: a day not yet known and a day known to be no holiday both
    // give none.
    return _results.value(keyOf(userNr, day)).value_or(std::nullopt);
}

QCoro::Task<std::optional<Holiday>> HolidayCache::_fetchHoliday(QString userNr, QDate day)
{
    const OrderedJsonObject params = dayParams(userNr, day);
    const QJsonValue isHoliday
        = co_await _client.rpc(QStringLiteral("WTHolidayCalendarCheckIsHoliday"), params);
    // Anything but a true boolean, including a malformed answer, counts as no holiday. RPC
    // failures of this first question propagate to lookup.
    if (!isHoliday.isBool() || !isHoliday.toBool())
        co_return std::nullopt;
    const QJsonValue nameAnswer
        = co_await _client.rpc(QStringLiteral("WTHolidayCalendarGetHolidayname"), params);
    QString name = nameAnswer.isString() ? nameAnswer.toString().trimmed() : QString();
    // An empty name, or one that is not a string, falls back to "Feiertag".
    if (name.isEmpty())
        name = QStringLiteral("Feiertag");
    bool half = false;
    try {
        const QJsonValue halfAnswer
            = co_await _client.rpc(QStringLiteral("WTHolidayCalendarGetHalfday"), params);
        half = halfAnswer.isBool() && halfAnswer.toBool();
    } catch (const QvException &) {
        // The day is a holiday either way; without an answer it counts as a whole one.
    }
    co_return Holiday(name, half);
}

QCoro::Task<std::optional<Holiday>> HolidayCache::_awaitShared(
    std::shared_ptr<HolidayLookup> pending)
{
    // A lookup that has already finished is read directly, because waiting for a finished signal
    // that was already emitted would never resume.
    if (!pending->isDone())
        co_await qCoro(pending.get(), &HolidayLookup::finished);
    // Also rethrows the original fetch's exception to this waiter.
    co_return pending->outcome();
}
