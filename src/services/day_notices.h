#pragma once

#include "services/day_notice.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QString>

class HolidayCache;
class QvApiClient;

/// Loads and keeps the day notices of employees for the life of the terminal screen. Only
/// notices whose working-day answer is known are kept; the others are asked again.
class DayNotices
{
public:
    DayNotices(QvApiClient &client, HolidayCache &holidays);

    /// The notice of that day; never fails: what the server could not answer stays none.
    QCoro::Task<DayNotice> dayNotice(QString userNr, QDate day);

private:
    QvApiClient &_client;
    HolidayCache &_holidays;
    QHash<QString, DayNotice> _kept;
};
