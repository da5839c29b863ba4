/*
 * Formats and reads the wall-clock timestamps used on the wire, writes day counts in German and
 * rounds hours to two decimals. Both formatters go through one snprintf helper, so a stamp and a
 * day share the same text form. The readers match an anchored regular expression and then rebuild
 * the fields through QDate and QTime, so a text of the right form with an impossible value still
 * yields an invalid result.
 */
#include "company/server_time.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace ServerTime {

namespace {

/// "yyyy-MM-ddTHH:mm:ss" in the zone of the values given. Long lists carry two per record,
/// and Qt's formatting goes through the locale for every digit group.
QString stampText(QDate day, int hour, int minute, int second)
{
    // Even six full-width ints with their five separators need 72 bytes with the terminator, so
    // snprintf cannot truncate here.
    char text[80];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", day.year(),
        day.month(), day.day(), hour, minute, second);
    // length is the count written without the terminator; the text is pure ASCII, so Latin-1 reads
    // it exactly.
    return QString::fromLatin1(text, length);
}

} // namespace

QJsonValue text(const QDateTime &time)
{
    // The time is written in its own zone as it stands; nothing is converted to the company's zone
    // here.
    if (!time.isValid())
        return QJsonValue::Null;
    const QDate day = time.date();
    const QTime clock = time.time();
    return stampText(day, clock.hour(), clock.minute(), clock.second());
}

QJsonValue dayText(QDate day)
{
    if (!day.isValid())
        return QJsonValue::Null;
    return stampText(day, 0, 0, 0);
}

QDateTime parseStamp(const QString &text, const QTimeZone &zone)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const QDate date(
        match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(
        match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // QDate(2024, 2, 30) and QTime(24, 0, 0) are both invalid, so "2024-02-30T08:00:00" and
    // "2024-03-31T24:00:00" give an invalid QDateTime.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, zone);
}

QDate parseDay(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(T(\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    // Any valid time part is accepted and then dropped: "2024-03-31T08:15:00" yields 2024-03-31,
    // while "2024-03-31T25:00:00" is refused.
    if (!match.captured(4).isEmpty()
        && !QTime(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(7).toInt())
                .isValid())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QString days(double count)
{
    // 'g' with six significant digits in the German locale gives "2,5" for 2.5 and "1" for 1.0;
    // only exactly 1 takes the singular.
    const QString number = QLocale(QLocale::German).toString(count, 'g', 6);
    return number + (count == 1 ? QStringLiteral(" Tag") : QStringLiteral(" Tage"));
}

double roundHours(double hours)
{
    // 7.456 hours becomes 745.6, rounds to 746 and gives 7.46; std::round sends halves away from
    // zero.
    return std::round(hours * 100.0) / 100.0;
}

} // namespace ServerTime
