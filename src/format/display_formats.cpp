/*
 * Builds the German display texts. Every duration form is reduced to a signed minute count and
 * rendered by formatMinutes, while clock times and dates are assembled from zero-padded two-digit
 * fields. Server hours pass through roundedMinutes first, and the date-time overloads use only
 * their date part.
 */
#include "format/display_formats.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString two(qint64 n)
{
    // Pads to at least two digits: 7 gives "07", while 123 keeps all three.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Server hours arrive as arbitrary doubles; keep the conversion to an integer defined for
// every input.
qint64 roundedMinutes(double hours)
{
    // Rounds to the nearest minute: 1.0125 h is 60.75 minutes and gives 61.
    const double minutes = std::round(hours * 60.0);
    // The cast of NaN would be undefined, so NaN maps to 0; the clamp below catches infinities.
    if (std::isnan(minutes))
        return 0;
    // ±1e15 lies well inside qint64, so the cast after the clamp is defined.
    constexpr double limit = 1e15;
    return static_cast<qint64>(std::clamp(minutes, -limit, limit));
}

} // namespace

QString formatMinutes(qint64 minutes)
{
    // Division and remainder work on the magnitude so both parts stay positive: -75 becomes
    // "1:15", then "-1:15".
    const qint64 magnitude = minutes < 0 ? -minutes : minutes;
    const QString text = QString::number(magnitude / 60) + QLatin1Char(':') + two(magnitude % 60);
    return minutes < 0 ? QLatin1Char('-') + text : text;
}

QString formatHours(double hours)
{
    return formatMinutes(roundedMinutes(hours));
}

QString formatDuration(std::chrono::milliseconds duration)
{
    // duration_cast truncates towards zero: 59 999 ms gives "0:00" and -90 s gives "-0:01".
    return formatMinutes(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
}

QString formatTime(const QDateTime &time)
{
    if (!time.isValid())
        return QStringLiteral("--:--");
    const QTime clockTime = time.time();
    return two(clockTime.hour()) + QLatin1Char(':') + two(clockTime.minute());
}

QString formatDate(const QDate &date)
{
    return two(date.day()) + QLatin1Char('.') + two(date.month()) + QLatin1Char('.')
        + QString::number(date.year());
}

QString formatDate(const QDateTime &time)
{
    return formatDate(time.date());
}

QString formatWeekday(const QDate &date)
{
    static const QStringList names = {
        QStringLiteral("Montag"),
        QStringLiteral("Dienstag"),
        QStringLiteral("Mittwoch"),
        QStringLiteral("Donnerstag"),
        QStringLiteral("Freitag"),
        QStringLiteral("Samstag"),
        QStringLiteral("Sonntag"),
    };
    // An invalid date has dayOfWeek 0 and would index the list at -1.
    if (!date.isValid())
        return formatDate(date);
    return names.at(date.dayOfWeek() - 1) + QStringLiteral(", ") + formatDate(date);
}

QString formatWeekday(const QDateTime &time)
{
    return formatWeekday(time.date());
}

QString formatBreakLength(std::chrono::milliseconds duration)
{
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    // Rounds the magnitude with halves away from zero: (89 + 30) / 60 is 1 minute, (90 + 30) / 60
    // is 2.
    const qint64 magnitude = (std::abs(seconds) + 30) / 60;
    const qint64 minutes = seconds < 0 ? -magnitude : magnitude;
    // Only positive counts switch to hours; 95 gives "1:35 Std.", and negative counts keep the
    // minute form.
    if (minutes > 59)
        return formatMinutes(minutes) + QStringLiteral(" Std.");
    return QString::number(minutes)
        + (minutes == 1 ? QStringLiteral(" Minute") : QStringLiteral(" Minuten"));
}

QString formatLastStamp(const QDateTime &time, const Clock &clock)
{
    const QDate day = time.date();
    // Compares calendar dates only, so a stamp from just before midnight shows the date form.
    if (day == clock.now().date())
        return QStringLiteral("heute ") + formatTime(time) + QStringLiteral(" Uhr");
    return two(day.day()) + QLatin1Char('.') + two(day.month()) + QStringLiteral(". ")
        + formatTime(time) + QStringLiteral(" Uhr");
}

QString formatElapsed(const QDateTime &time, const Clock &clock)
{
    const std::chrono::milliseconds elapsed{ time.msecsTo(clock.now()) };
    if (elapsed < std::chrono::milliseconds::zero())
        return formatTime(time);
    return formatDuration(elapsed) + QStringLiteral(" Std.");
}
