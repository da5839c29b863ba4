/*
 * Checks each display formatter against the exact German text the screens show: hours and minutes,
 * durations, clock times, dates, weekdays, break lengths, and stamp times measured against the
 * current moment. formats_data calls every formatter while it builds the rows, so the strings
 * already exist before formats runs, and formats only compares them. Rows that depend on the
 * current moment read it from a ManualClock pinned to a fixed local time, so their results do not
 * depend on when the test runs.
 */
#include "format/display_formats.h"
#include "manual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds a local date and time from its parts; seconds default to zero because most rows only need
// hours and minutes.
QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

class TestDisplayFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
};

// Each row holds the text a function produced and the text the screen must show.
void TestDisplayFormats::formats_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // formatMinutes does not wrap at 24 hours (25 * 60 + 1 = 1501 minutes gives "25:01"), and a
    // negative value gets one leading minus.
    QTest::newRow("minutes zero") << formatMinutes(0) << "0:00";
    QTest::newRow("minutes 75") << formatMinutes(75) << "1:15";
    QTest::newRow("minutes negative") << formatMinutes(-30) << "-0:30";
    QTest::newRow("minutes two-digit hours") << formatMinutes(605) << "10:05";
    QTest::newRow("minutes beyond a day") << formatMinutes(25 * 60 + 1) << "25:01";

    // formatHours turns fractional hours into minutes, so 7.5 h is 450 minutes and shows as
    // "7:30".
    QTest::newRow("hours half") << formatHours(7.5) << "7:30";
    QTest::newRow("hours negative") << formatHours(-1.25) << "-1:15";
    // 0.004 h is about 0.24 minutes, which rounds to zero; the negative twin must not show
    // "-0:00".
    QTest::newRow("hours rounding to zero") << formatHours(0.004) << "0:00";
    QTest::newRow("hours negative rounding to zero has no sign") << formatHours(-0.004) << "0:00";
    // 1.125 h is 67.5 minutes; the half minute rounds away from zero, giving 68 minutes ("1:08")
    // and -68 minutes for the negative row.
    QTest::newRow("hours half minute up") << formatHours(1.125) << "1:08";
    QTest::newRow("hours negative half minute away from zero") << formatHours(-1.125) << "-1:08";
    QTest::newRow("hours not a number") << formatHours(std::nan("")) << "0:00";

    // formatDuration cuts off seconds instead of rounding them: 59:59 shows "0:59", -90 s becomes
    // -1 minute, and -30 s becomes zero with no sign.
    QTest::newRow("duration drops seconds") << formatDuration(59min + 59s) << "0:59";
    QTest::newRow("duration negative towards zero") << formatDuration(-90s) << "-0:01";
    QTest::newRow("duration negative under a minute") << formatDuration(-30s) << "0:00";
    QTest::newRow("duration hours") << formatDuration(2h + 5min) << "2:05";

    // An invalid date and time shows a placeholder instead of a clock reading.
    QTest::newRow("time none") << formatTime(QDateTime()) << "--:--";
    QTest::newRow("time drops seconds") << formatTime(at(2025, 3, 3, 7, 5, 59)) << "07:05";
    QTest::newRow("time evening") << formatTime(at(2025, 3, 3, 23, 59)) << "23:59";

    QTest::newRow("date") << formatDate(at(2025, 3, 3, 12, 0)) << "03.03.2025";
    // Years below 1000 are printed without leading zeros.
    QTest::newRow("date early year unpadded") << formatDate(QDate(987, 11, 24)) << "24.11.987";

    // The first row passes a QDateTime and the others pass a QDate, so both kinds of argument are
    // covered, and every weekday name appears once.
    QTest::newRow("weekday monday") << formatWeekday(at(2025, 3, 3, 12, 0)) << "Montag, 03.03.2025";
    QTest::newRow("weekday tuesday") << formatWeekday(QDate(2025, 3, 4)) << "Dienstag, 04.03.2025";
    QTest::newRow("weekday wednesday")
        << formatWeekday(QDate(2025, 3, 5)) << "Mittwoch, 05.03.2025";
    QTest::newRow("weekday thursday")
        << formatWeekday(QDate(2025, 3, 6)) << "Donnerstag, 06.03.2025";
    QTest::newRow("weekday friday") << formatWeekday(QDate(2025, 3, 7)) << "Freitag, 07.03.2025";
    QTest::newRow("weekday saturday") << formatWeekday(QDate(2025, 3, 8)) << "Samstag, 08.03.2025";
    QTest::newRow("weekday sunday") << formatWeekday(QDate(2025, 3, 9)) << "Sonntag, 09.03.2025";

    // Break lengths round to the nearest whole minute, with 30 s rounding up; from 59:30 the
    // rounded result is 60 minutes, and the text switches to the "h:mm Std." form.
    QTest::newRow("break 29 seconds") << formatBreakLength(29s) << "0 Minuten";
    QTest::newRow("break 30 seconds") << formatBreakLength(30s) << "1 Minute";
    QTest::newRow("break 1:20") << formatBreakLength(1min + 20s) << "1 Minute";
    QTest::newRow("break 44:31") << formatBreakLength(44min + 31s) << "45 Minuten";
    QTest::newRow("break 59:29") << formatBreakLength(59min + 29s) << "59 Minuten";
    QTest::newRow("break 59:30 counts as an hour") << formatBreakLength(59min + 30s) << "1:00 Std.";
    // The milliseconds are dropped before rounding, so 29.999 s stays below the 30 s threshold and
    // counts as zero minutes.
    QTest::newRow("break fraction of a second dropped")
        << formatBreakLength(29s + 999ms) << "0 Minuten";
    QTest::newRow("break 95 minutes") << formatBreakLength(95min) << "1:35 Std.";

    // "Now" is fixed at 10:18 on the same date as the "today" stamp below.
    ManualClock clock(at(2025, 3, 3, 10, 18));
    QTest::newRow("last stamp today")
        << formatLastStamp(at(2025, 3, 3, 6, 58), clock.clock()) << "heute 06:58 Uhr";
    QTest::newRow("last stamp other day")
        << formatLastStamp(at(2025, 2, 28, 17, 3), clock.clock()) << "28.02. 17:03 Uhr";
    // A stamp with the same day and month but an earlier year is not "today", so it gets the date
    // without the year.
    QTest::newRow("last stamp same day of another year")
        << formatLastStamp(at(2024, 3, 3, 6, 58), clock.clock()) << "03.03. 06:58 Uhr";
    // The elapsed time from 08:13 to 10:18 is 2 hours 5 minutes.
    QTest::newRow("elapsed") << formatElapsed(at(2025, 3, 3, 8, 13), clock.clock()) << "2:05 Std.";
    // A stamp later than "now" shows its own time of day instead of a negative elapsed time.
    QTest::newRow("elapsed future shows the time")
        << formatElapsed(at(2025, 3, 3, 10, 21), clock.clock()) << "10:21";

    // Only two minutes after the stamp, but across midnight, so the stamp counts as another day.
    ManualClock afterMidnight(at(2025, 3, 4, 0, 1));
    QTest::newRow("last stamp yesterday shortly before midnight")
        << formatLastStamp(at(2025, 3, 3, 23, 59), afterMidnight.clock()) << "03.03. 23:59 Uhr";
}

void TestDisplayFormats::formats()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDisplayFormats)
#include "tst_display_formats.moc"
