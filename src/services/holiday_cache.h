#pragma once

#include "api/holiday.h"
#include "util/clock.h"
#include "util/todays_values.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class HolidayLookup;
class QvApiClient;

/// Which days are public holidays for an employee, asked once per day until the clock's date
/// changes. An answer either way is kept (a day that is no holiday is not asked again that
/// day); a failed question keeps nothing, so the next lookup asks again. Lookups of the same
/// day that overlap share one question to the server.
///
/// At the first lookup on a new date every kept answer is dropped: a terminal on the wall for
/// months would otherwise keep every day any employee ever looked at, and a day's lookups are
/// few (today's notice, the week or month a panel shows).
class HolidayCache
{
public:
    explicit HolidayCache(QvApiClient &client, Clock clock = Clock());
    ~HolidayCache();

    /// The holiday on that day, none when it is none. Throws QvException when the server
    /// cannot say whether it is one.
    QCoro::Task<std::optional<Holiday>> lookup(QString userNr, QDate day);
    /// The holidays among the days, asked one after another in order.
    QCoro::Task<QMap<QDate, Holiday>> lookupAll(QString userNr, QList<QDate> days);

    /// The holiday already known for that day; none when the day is no holiday or not yet
    /// known. Makes no request.
    std::optional<Holiday> known(const QString &userNr, QDate day) const;

private:
    /// `WTHolidayCalendarCheckIsHoliday`, then the name and whether it is a half holiday.
    QCoro::Task<std::optional<Holiday>> _fetchHoliday(QString userNr, QDate day);
    QCoro::Task<std::optional<Holiday>> _awaitShared(std::shared_ptr<HolidayLookup> pending);

    QvApiClient &_client;
    TodaysValues<std::optional<Holiday>> _results;
    QHash<QString, std::shared_ptr<HolidayLookup>> _inFlight;
};
