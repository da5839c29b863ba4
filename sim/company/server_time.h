#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>

/// Times on the wire: wall-clock texts of the company's zone without a designator
/// ("2024-03-31T08:15:00"), days as midnight of that day.
namespace ServerTime {

/// The wall-clock text of a time, or null for an invalid one.
QJsonValue text(const QDateTime &time);
QJsonValue dayText(QDate day);
/// "yyyy-MM-ddThh:mm:ss" read in the zone; invalid for any other form or an impossible time.
QDateTime parseStamp(const QString &text, const QTimeZone &zone);
/// "yyyy-MM-dd", optionally followed by "T00:00:00"; invalid for impossible dates.
QDate parseDay(const QString &text);
/// A number of days in German ("1 Tag", "2,5 Tage").
QString days(double count);
double roundHours(double hours);

} // namespace ServerTime
