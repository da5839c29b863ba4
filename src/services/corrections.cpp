/*
 * Builds the parameter objects for the server's worktime calls and runs them for one employee:
 * reading stamp pairs, closing a forgotten pair, adding a past entry, recalculating a day and
 * confirming a month. Reads go through `_pairs`, and `forgottenPunchOuts` and `bookedOn` filter
 * and reshape its list. Each write that changes a day's bookings is followed by `recalculateDay`
 * for that day, only after the write's call returned. Times are sent as wall-clock text from
 * `stampTimeOn`, and the injected clock decides which day is today.
 */
#include "services/corrections.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "config/ordered_json_object.h"
#include "services/account_days.h"
#include "services/punch_service.h"

#include <QJsonArray>

#include <algorithm>
#include <set>

namespace {

/// The terminal's own device code in `stampdevice`.
constexpr int kTerminalDevice = 2;
/// Working time, as opposed to a break or an errand.
constexpr int kWorkStampMode = 0;
/// How many of the latest booking days before today are offered for closing.
constexpr std::size_t kForgottenDays = 3;

// The same text goes into the finalize call and the full stamp, so the office can tell terminal
// corrections apart.
QString correctionComment()
{
    return QStringLiteral("Am Terminal nachgetragen");
}

// The pair query nests the user number inside `aparamsObj`, unlike the other calls, which take
// `user_nr` at the top level.
OrderedJsonObject stampPairsParams(const QString &userNr)
{
    OrderedJsonObject params;
    params.insert(
        QStringLiteral("aparamsObj"), OrderedJsonObject{ { QStringLiteral("user_nr"), userNr } });
    return params;
}

OrderedJsonObject finalizeParams(const WorktimestampPair &pair, const QDateTime &time)
{
    return { { QStringLiteral("worktimestamp_pair_nr"), pair.pairNr() },
        { QStringLiteral("sTilltime"), PunchService::stampTime(time) },
        { QStringLiteral("comment"), correctionComment() } };
}

OrderedJsonObject recalculateParams(const QString &userNr, QDate day)
{
    return { { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("sItemdate"), AccountDays::dateParam(day) } };
}

// An absent break time is sent as an empty string, not left out.
QString optionalStamp(QDate day, const std::optional<std::chrono::minutes> &time)
{
    return time ? Corrections::stampTimeOn(day, *time) : QString();
}

OrderedJsonObject addFullParams(
    const TerminalSettings &settings, const QString &userNr, const PastEntry &entry)
{
    return { { QStringLiteral("user_nr"), userNr },
        { QStringLiteral("sFromTime"), Corrections::stampTimeOn(entry.day, entry.start) },
        { QStringLiteral("sTillTime"), Corrections::stampTimeOn(entry.day, entry.end) },
        { QStringLiteral("sBreakFrom"), optionalStamp(entry.day, entry.breakStart) },
        { QStringLiteral("sBreakTill"), optionalStamp(entry.day, entry.breakEnd) },
        { QStringLiteral("sTimezone"), settings.timezone() },
        { QStringLiteral("workplace_nr"), settings.workplaceNr() },
        { QStringLiteral("stampmode"), kWorkStampMode },
        { QStringLiteral("comment"), correctionComment() },
        { QStringLiteral("stampdevice"), kTerminalDevice } };
}

OrderedJsonObject monthParams(const QString &userNr, int year, int month)
{
    return { { QStringLiteral("user_nr"), userNr }, { QStringLiteral("year"), year },
        { QStringLiteral("month"), month } };
}

// Seconds are dropped: 08:15:59 gives 495 minutes.
std::chrono::minutes timeOfDay(const QDateTime &time)
{
    return std::chrono::hours(time.time().hour()) + std::chrono::minutes(time.time().minute());
}

} // namespace

Corrections::Corrections(QvApiClient &client, SettingsSource settings, Clock clock)
    : _client(client)
    , _settings(std::move(settings))
    , _clock(std::move(clock))
{ }

QCoro::Task<QList<WorktimestampPair>> Corrections::forgottenPunchOuts(QString userNr)
{
    const QDate today = _clock.now().date();
    QList<WorktimestampPair> kept;
    // Newest first, so the loop below takes the most recent days.
    std::set<QDate, std::greater<>> earlierDays;
    QList<WorktimestampPair> pairs = co_await _pairs(userNr);
    for (WorktimestampPair &pair : pairs) {
        // Pairs without a date or of another user are skipped; a pair with an empty user number
        // counts as this employee's.
        if (!pair.itemDate()
            || !(pair.userNr().isEmpty() || ServerValues::sameGuid(pair.userNr(), userNr)))
            continue;
        // Only days strictly before today are candidates; today's pairs are kept but can never be
        // offered.
        if (pair.itemDate()->date() < today)
            earlierDays.insert(pair.itemDate()->date());
        kept.append(std::move(pair));
    }
    // Older forgotten pairs are left to the office: the terminal offers only recent ones.
    std::set<QDate> offered;
    // With earlier booking days 10, 9, 7 and 3 of a month, days 10, 9 and 7 are offered and day 3
    // is not.
    for (const QDate day : earlierDays) {
        if (offered.size() == kForgottenDays)
            break;
        offered.insert(day);
    }
    QList<WorktimestampPair> forgotten;
    for (const WorktimestampPair &pair : kept) {
        // A pair passes only if `isForgotten` holds for today and its day is one of the offered
        // ones.
        if (pair.isForgotten(today) && offered.count(pair.itemDate()->date()))
            forgotten.append(pair);
    }
    // Ordered by date and then time of day; pairs with equal times keep the server's order.
    std::stable_sort(forgotten.begin(), forgotten.end(),
        [](const WorktimestampPair &a, const WorktimestampPair &b) {
            return std::make_pair(a.itemDate()->date(), a.itemDate()->time())
                < std::make_pair(b.itemDate()->date(), b.itemDate()->time());
        });
    co_return forgotten;
}

QCoro::Task<void> Corrections::finalizeOpenPair(
    QString userNr, WorktimestampPair pair, QDateTime time)
{
    co_await _client.rpc(
        QStringLiteral("WTWorktimestampPairFinalizeTilltime"), finalizeParams(pair, time));
    // Without an item date there is no day to recalculate, so only the finalize runs; a failing
    // recalculation throws after the end time was already stored.
    if (pair.itemDate())
        co_await recalculateDay(userNr, pair.itemDate()->date());
}

QCoro::Task<void> Corrections::recalculateDay(QString userNr, QDate day)
{
    co_await _client.rpc(
        QStringLiteral("WTWorktimeTotalCalculateAndAdd"), recalculateParams(userNr, day));
}

QCoro::Task<void> Corrections::addPastEntry(QString userNr, PastEntry entry)
{
    // One settings snapshot supplies both timezone and workplace for the call.
    const TerminalSettings settings = _settings();
    co_await _client.rpc(QStringLiteral("WTStampAddFull"), addFullParams(settings, userNr, entry));
    co_await recalculateDay(userNr, entry.day);
}

QCoro::Task<QList<BookedSpan>> Corrections::bookedOn(QString userNr, QDate day)
{
    QList<BookedSpan> spans;
    const QList<WorktimestampPair> pairs = co_await _pairs(userNr);
    for (const WorktimestampPair &pair : pairs) {
        // Pairs of other days and pairs without a start time are left out.
        if (!pair.itemDate() || pair.itemDate()->date() != day || !pair.fromTime())
            continue;
        // A span is closed only with a leaves number and a real end; otherwise its end stays none
        // even when a till time is present.
        const bool closed = !pair.leavesNr().isEmpty() && !pair.isVirtualTill();
        spans.append({ timeOfDay(*pair.fromTime()),
            closed && pair.tillTime() ? std::optional(timeOfDay(*pair.tillTime()))
                                      : std::nullopt });
    }
    co_return spans;
}

QCoro::Task<void> Corrections::confirmMonth(QString userNr, int year, int month)
{
    co_await _client.rpc(
        QStringLiteral("WTWorktimeConfirmWorktimes"), monthParams(userNr, year, month));
}

QString Corrections::stampTimeOn(QDate day, std::chrono::minutes timeOfDay)
{
    // 510 minutes gives 8 hours and a remainder of 30, so "{date}T08:30:00"; seconds are always
    // zero.
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(timeOfDay);
    return QStringLiteral("%1T%2:%3:00")
        .arg(AccountDays::dateParam(day))
        .arg(hours.count(), 2, 10, QLatin1Char('0'))
        .arg((timeOfDay - hours).count(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<QList<WorktimestampPair>> Corrections::_pairs(QString userNr)
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("WTGetWorktimestampPairs"), stampPairsParams(userNr));
    QList<WorktimestampPair> pairs;
    const QJsonArray array = answer.toArray();
    for (const QJsonValue &item : array) {
        // Entries that are not objects are dropped, and an answer that is not an array yields an
        // empty list.
        if (item.isObject())
            pairs.append(WorktimestampPair::fromJson(item.toObject()));
    }
    co_return pairs;
}
