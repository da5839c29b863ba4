#pragma once

#include <QDate>
#include <QString>

/// The calendar days the time-account requests work with. Days are dates, not moments: a
/// week or month spans whole calendar days, however long they are on the day the clocks
/// change.
namespace AccountDays {

/// Monday of the day's week (weeks run Monday to Sunday).
QDate startOfWeek(QDate day);

/// "{yyyy}-{MM}-{dd}", the day as the server's `sitemdate` and `sItemdate` expect it.
QString dateParam(QDate day);

} // namespace AccountDays
