/*
 * Tests EntryCheck::checkPastEntry, which looks at a past work entry and the spans already booked
 * that day. It returns the message for the first problem it finds, or nothing if the entry is
 * fine. The tests also cover the formatters for a time of day and for a length of time. Times are
 * minutes since midnight built with at(), and kNow is fixed at 13:45:30.
 */
#include "services/entry_check.h"

#include <QTest>

#include <optional>

using namespace std::chrono_literals;
using std::chrono::minutes;

// Both types must be registered as metatypes to serve as QTest data columns.
Q_DECLARE_METATYPE(PastEntry)
Q_DECLARE_METATYPE(QList<BookedSpan>)

namespace {

// The seconds part (30) means 13:45 is the latest end allowed today, while 13:46 already lies in
// the future.
const QDateTime kNow(QDate(2024, 3, 11), QTime(13, 45, 30));
const QDate kToday = kNow.date();
const QDate kYesterday = kToday.addDays(-1);

// For example, at(13, 45) is 825 minutes.
constexpr minutes at(int hour, int minute = 0)
{
    return std::chrono::hours(hour) + minutes(minute);
}

// The break start and end are optional on their own, so a break with only one of them can be
// tested.
PastEntry entry(QDate day, minutes start, minutes end,
    std::optional<minutes> breakStart = std::nullopt,
    std::optional<minutes> breakEnd = std::nullopt)
{
    return { day, start, end, breakStart, breakEnd };
}

} // namespace

class TestEntryCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkPastEntry_data();
    void checkPastEntry();
    void timeFormats();
};

void TestEntryCheck::checkPastEntry_data()
{
    QTest::addColumn<PastEntry>("entry");
    QTest::addColumn<QList<BookedSpan>>("booked");
    QTest::addColumn<QString>("problem");

    const QList<BookedSpan> none;
    // An entry for a later day is rejected no matter what its times are.
    QTest::newRow("tomorrow") << entry(kToday.addDays(1), at(8), at(9)) << none
                              << "Nachträge sind nur für vergangene Tage möglich.";
    QTest::newRow("end before start")
        << entry(kYesterday, at(9), at(8)) << none << "Das Ende muss nach dem Beginn liegen.";
    // An end equal to the start is rejected just like an end before it.
    QTest::newRow("end equals start")
        << entry(kYesterday, at(9), at(9)) << none << "Das Ende muss nach dem Beginn liegen.";
    QTest::newRow("today ending in the future")
        << entry(kToday, at(8), at(13, 46)) << none
        << "Das Ende liegt in der Zukunft. Es kann höchstens 13:45 eingetragen werden.";
    // An end at the current minute is allowed; the message above names 13:45 as the latest end.
    QTest::newRow("today ending now") << entry(kToday, at(8), at(13, 45)) << none << QString();
    QTest::newRow("break without start") << entry(kYesterday, at(8), at(17), std::nullopt, at(12))
                                         << none << "Für die Pause fehlt der Beginn.";
    QTest::newRow("break without end")
        << entry(kYesterday, at(8), at(17), at(12)) << none << "Für die Pause fehlt das Ende.";
    QTest::newRow("break ending before it starts") << entry(kYesterday, at(8), at(17), at(12, 30),
        at(12)) << none << "Das Pausenende muss nach dem Pausenbeginn liegen.";
    QTest::newRow("break before the start") << entry(kYesterday, at(8), at(17), at(7, 30),
        at(8, 30)) << none << "Die Pause muss innerhalb der Arbeitszeit liegen.";
    QTest::newRow("break after the end") << entry(kYesterday, at(8), at(17), at(16, 30),
        at(17, 30)) << none << "Die Pause muss innerhalb der Arbeitszeit liegen.";
    // A break covering the whole working time is reported with its own message.
    QTest::newRow("break as long as the work") << entry(kYesterday, at(8), at(17), at(8),
        at(17)) << none << "Die Pause ist so lang wie die Arbeitszeit.";
    // The message names the booked span that overlaps the entry.
    QTest::newRow("overlap with a closed span")
        << entry(kYesterday, at(8), at(17), at(12), at(12, 30))
        << QList<BookedSpan>{ { at(16, 30), at(18) } } << "Überschneidet sich mit 16:30 – 18:00.";
    // Spans that only touch at one point do not count as overlapping, in either direction.
    QTest::newRow("touching a span that starts at the end")
        << entry(kYesterday, at(8), at(12)) << QList<BookedSpan>{ { at(12), at(15) } } << QString();
    QTest::newRow("touching a span that ends at the start")
        << entry(kYesterday, at(12), at(15)) << QList<BookedSpan>{ { at(8), at(12) } } << QString();
    // A span with no end is still running. It conflicts here because it starts at 14:00, before
    // the entry ends at 15:00.
    QTest::newRow("open span from 14:00")
        << entry(kYesterday, at(8), at(15)) << QList<BookedSpan>{ { at(14), std::nullopt } }
        << "Ab 14:00 läuft an diesem Tag noch eine Buchung. Sie muss zuerst beendet werden.";
    // 6:00 to 7:00 does not overlap. The open span from 16:00 overlaps and is listed before the
    // 9:00 to 10:00 span, so it is the one reported.
    QTest::newRow("first overlapping span in list order")
        << entry(kYesterday, at(8), at(17))
        << QList<BookedSpan>{ { at(6), at(7) }, { at(16), std::nullopt }, { at(9), at(10) } }
        << "Ab 16:00 läuft an diesem Tag noch eine Buchung. Sie muss zuerst beendet werden.";
    // A span that ends at 7:30, before the 8:00 start, leaves the entry valid.
    QTest::newRow("fine with a break") << entry(kYesterday, at(8), at(17), at(12), at(12, 30))
                                       << QList<BookedSpan>{ { at(6), at(7, 30) } } << QString();
}

void TestEntryCheck::checkPastEntry()
{
    QFETCH(PastEntry, entry);
    QFETCH(QList<BookedSpan>, booked);
    QFETCH(QString, problem);

    const std::optional<QString> result = EntryCheck::checkPastEntry(booked, entry, kNow);
    // Both the text and whether there is a result are checked, so an empty expected problem must
    // mean nullopt and not an empty string.
    QCOMPARE(result.value_or(QString()), problem);
    QCOMPARE(result.has_value(), !problem.isEmpty());
}

void TestEntryCheck::timeFormats()
{
    // A time of day pads the hour to two digits. A length of time does not pad the hours, but it
    // does pad the minutes and adds " Std.".
    QCOMPARE(EntryCheck::formatTimeOfDay(at(7, 5)), QStringLiteral("07:05"));
    QCOMPARE(EntryCheck::formatTimeOfDay(at(23, 59)), QStringLiteral("23:59"));
    QCOMPARE(EntryCheck::formatSpan(at(8, 30)), QStringLiteral("8:30 Std."));
    QCOMPARE(EntryCheck::formatSpan(at(0, 5)), QStringLiteral("0:05 Std."));
    QCOMPARE(EntryCheck::formatSpan(at(10, 0)), QStringLiteral("10:00 Std."));
}

QTEST_GUILESS_MAIN(TestEntryCheck)
#include "tst_entry_check.moc"
