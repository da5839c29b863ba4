/*
 * Tests WallClockCheck, which flags a local time falling in the hour that repeats when clocks go
 * back, judged in the zone from the terminal settings, and which formats UTC offsets as text. Rows
 * give a zone and a moment in UTC; the expected note names the offset of the hour that was booked,
 * and isRepeatedWallClock must agree with whether a note is produced. Zones in both hemispheres,
 * and one changing near midnight, show the check does not rely on European change dates or times.
 */
#include "services/wall_clock_check.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

namespace {

QString noteWith(const QString &offset)
{
    // The note text is fixed apart from the offset of the booked hour.
    return QStringLiteral("Zeitumstellung: Diese Uhrzeit kommt heute Nacht zweimal vor. Gebucht "
                          "wurde die Stunde mit %1. Die Buchung muss gegebenenfalls von Hand "
                          "geprüft werden.")
        .arg(offset);
}

} // namespace

class TestWallClockCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ambiguousTimeNote_data();
    void ambiguousTimeNote();
    void describeOffset_data();
    void describeOffset();
};

void TestWallClockCheck::ambiguousTimeNote_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("note");

    // Moments are given in UTC: a wall-clock time of the repeated hour names two of them.
    const QString berlin = QStringLiteral("Europe/Berlin");
    // Berlin went from UTC+2 to UTC+1 at 01:00 UTC on 27 October 2024, so 00:30Z and 01:30Z both
    // read 02:30 locally.
    QTest::newRow("Berlin 02:30 before the autumn change")
        << berlin << "2024-10-27T00:30:00Z" << noteWith(QStringLiteral("UTC+02:00"));
    QTest::newRow("Berlin 02:30 after the autumn change")
        << berlin << "2024-10-27T01:30:00Z" << noteWith(QStringLiteral("UTC+01:00"));
    // 23:59Z is 01:59 summer time, before the repeated hour; 02:30Z is 03:30 winter time, after
    // it.
    QTest::newRow("Berlin 01:59 before the autumn change")
        << berlin << "2024-10-26T23:59:00Z" << QString();
    QTest::newRow("Berlin 03:30 after the autumn change")
        << berlin << "2024-10-27T02:30:00Z" << QString();
    // In spring the hour is skipped, not repeated: 00:30Z is 01:30 and 01:30Z is 03:30, and
    // neither gets a note.
    QTest::newRow("Berlin 01:30 on the spring change")
        << berlin << "2024-03-31T00:30:00Z" << QString();
    QTest::newRow("Berlin 03:30 on the spring change")
        << berlin << "2024-03-31T01:30:00Z" << QString();
    QTest::newRow("Berlin noon in summer") << berlin << "2024-07-01T10:00:00Z" << QString();

    const QString sydney = QStringLiteral("Australia/Sydney");
    // Sydney went from UTC+11 to UTC+10 at 16:00 UTC on 6 April 2024, so 15:30Z and 16:30Z both
    // read 02:30.
    QTest::newRow("Sydney 02:30 before the April change")
        << sydney << "2024-04-06T15:30:00Z" << noteWith(QStringLiteral("UTC+11:00"));
    QTest::newRow("Sydney 02:30 after the April change")
        << sydney << "2024-04-06T16:30:00Z" << noteWith(QStringLiteral("UTC+10:00"));
    QTest::newRow("Sydney 03:30 after the April change")
        << sydney << "2024-04-06T17:30:00Z" << QString();
    // The European change date brings no note in Sydney.
    QTest::newRow("Sydney during the European autumn change")
        << sydney << "2024-10-27T00:30:00Z" << QString();

    const QString santiago = QStringLiteral("America/Santiago");
    // Santiago went from UTC-3 to UTC-4 at 03:00 UTC on 7 April 2024, repeating the hour before
    // local midnight: 02:30Z and 03:30Z both read 23:30 on 6 April.
    QTest::newRow("Santiago 23:30 before the April change")
        << santiago << "2024-04-07T02:30:00Z" << noteWith(QStringLiteral("UTC-03:00"));
    QTest::newRow("Santiago 23:30 after the April change")
        << santiago << "2024-04-07T03:30:00Z" << noteWith(QStringLiteral("UTC-04:00"));
    // 04:30Z is 00:30 local time, past the repeated hour.
    QTest::newRow("Santiago 00:30 after the April change")
        << santiago << "2024-04-07T04:30:00Z" << QString();
}

void TestWallClockCheck::ambiguousTimeNote()
{
    QFETCH(QString, zone);
    QFETCH(QString, utc);
    QFETCH(QString, note);

    const TerminalSettings settings = TerminalSettings().withTimezone(zone);
    const WallClockCheck check([settings] { return settings; });
    // The zone of the settings decides, whatever zone the moment is written in.
    const QDateTime moment
        = QDateTime::fromString(utc, Qt::ISODate).toTimeZone(QTimeZone("Asia/Tokyo"));
    QVERIFY(moment.isValid());
    const std::optional<QString> result = check.ambiguousTimeNote(moment);
    QCOMPARE(result.value_or(QString()), note);
    // The boolean check is true exactly where a note is expected.
    QCOMPARE(check.isRepeatedWallClock(moment), !note.isEmpty());
}

void TestWallClockCheck::describeOffset_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << "UTC+00:00";
    QTest::newRow("Central Europe") << 3600 << "UTC+01:00";
    QTest::newRow("summer") << 7200 << "UTC+02:00";
    // 19800 seconds is 5 hours 30 minutes, so the minutes are shown as well.
    QTest::newRow("India") << 19800 << "UTC+05:30";
    QTest::newRow("Chile") << -14400 << "UTC-04:00";
    // -9000 seconds is minus 2 hours 30 minutes; the sign applies to the whole offset, minutes
    // included.
    QTest::newRow("Newfoundland") << -9000 << "UTC-02:30";
}

void TestWallClockCheck::describeOffset()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(WallClockCheck::describeOffset(seconds), text);
}

QTEST_GUILESS_MAIN(TestWallClockCheck)
#include "tst_wall_clock_check.moc"
