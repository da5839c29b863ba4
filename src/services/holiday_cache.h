#pragma once

#include "api/holiday.h"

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

/// Which days are public holidays for an employee, asked once per day for the life of the
/// terminal screen. An answer either way is kept (a day that is no holiday is never asked
/// again); a failed question keeps nothing, so the next lookup asks again. Lookups of the
/// same day that overlap share one question to the server.
///
/// The cache has no expiry and no size limit: the calendar of a year does not change while
/// the terminal runs, and it holds at most a few hundred days per employee.
class HolidayCache
{
public:
    explicit HolidayCache(QvApiClient &client);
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
    QHash<QString, std::optional<Holiday>> _results;
    QHash<QString, std::shared_ptr<HolidayLookup>> _inFlight;
};
