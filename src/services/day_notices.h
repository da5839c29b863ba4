#pragma once

#include "services/day_notice.h"
#include "util/clock.h"
#include "util/todays_values.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

class HolidayCache;
class QvApiClient;

/// Loads and keeps the day notices of employees until the clock's date changes. Only notices
/// whose working-day answer is known are kept; the others are asked again. At the first
/// notice asked on a new date the kept ones are dropped, so that a terminal running for months
/// keeps no more than one date's notices.
class DayNotices
{
public:
    DayNotices(QvApiClient &client, HolidayCache &holidays, Clock clock = Clock());

    /// The notice of that day; never fails: what the server could not answer stays none.
    QCoro::Task<DayNotice> dayNotice(QString userNr, QDate day);

private:
    QvApiClient &_client;
    HolidayCache &_holidays;
    TodaysValues<DayNotice> _kept;
};
