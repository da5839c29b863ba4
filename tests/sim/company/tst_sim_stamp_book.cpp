/*
 * Tests StampBook's booking rules for one user: come, break toggles, go, the pairs these produce
 * and the presence they imply. It also covers the minimum pair length, refusal of impossible
 * bookings by throwing Refusal, open pairs left over from earlier days and closing them later, and
 * past entries. Each booking call takes the punch time and a separate current time, which decides
 * what counts as future or as a forgotten day.
 */
#include "company/refusal.h"
#include "company/stamp_book.h"

#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

const QString anna = QStringLiteral("{D80BCC7D-6ECF-56A9-91F2-E42BE61D7E62}");

// Builds a Berlin time on the given day of March 2025, by default the 12th.
QDateTime at(int hour, int minute, int second = 0, int day = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second), QTimeZone("Europe/Berlin"));
}

StampBook::Punch punch(const QDateTime &time)
{
    StampBook::Punch punch;
    punch.userNr = anna;
    punch.at = time;
    return punch;
}

// True only when the booking throws Refusal; any other exception passes through.
bool refused(const std::function<void()> &booking)
{
    try {
        booking();
    } catch (const Refusal &) {
        return true;
    }
    return false;
}

} // namespace

class TestSimStampBook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void breakTogglesBetweenWorkAndBreakPairs()
    {
        StampBook book;
        // The third argument, `false`, is an unforced come; see the forced one in
        // impossibleBookingsAreRefused.
        book.punchIn(punch(at(8, 0)), false, at(8, 0));
        QCOMPARE(book.presence(anna, at(9, 0)), StampBook::Presence::present);
        book.toggleBreak(punch(at(12, 0)), at(12, 0));
        QCOMPARE(book.presence(anna, at(12, 5)), StampBook::Presence::onBreak);
        book.toggleBreak(punch(at(12, 30)), at(12, 30));
        book.punchOut(punch(at(16, 30)), at(16, 30));
        QCOMPARE(book.presence(anna, at(17, 0)), StampBook::Presence::absent);

        const QList<StampPair> pairs = book.pairsOn(anna, QDate(2025, 3, 12));
        // The bookings come 8:00, break 12:00–12:30, go 16:30 give work 4 h, break 0.5 h, then
        // work 4 h.
        QCOMPARE(pairs.size(), 3);
        QCOMPARE(pairs[0].hours(), 4.0);
        QVERIFY(pairs[1].isBreak());
        QCOMPARE(pairs[1].hours(), 0.5);
        QCOMPARE(pairs[2].hours(), 4.0);
        QCOMPARE(book.lastStamp(anna), at(16, 30));
    }

    void leaveDeletesAPairShorterThanTheMinimum_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("deleted");
        // Columns: the minimum in seconds, the pair length in seconds, and whether go deletes the
        // pair. A pair shorter than the minimum is deleted; one exactly as long is kept.
        QTest::newRow("30 s") << 60 << 30 << true;
        QTest::newRow("59 s") << 60 << 59 << true;
        QTest::newRow("60 s") << 60 << 60 << false;
        QTest::newRow("minimum 2 s, 1 s") << 2 << 1 << true;
        QTest::newRow("minimum 2 s, 2 s") << 2 << 2 << false;
        // A minimum of 0 keeps even a pair of zero length.
        QTest::newRow("no minimum") << 0 << 0 << false;
    }

    void leaveDeletesAPairShorterThanTheMinimum()
    {
        QFETCH(int, minimum);
        QFETCH(int, seconds);
        QFETCH(bool, deleted);
        StampBook book;
        // Rows with 60 rely on the book's default minimum being 60 s, since it is not set for
        // them.
        if (minimum != 60)
            book.setMinimumPair(std::chrono::seconds(minimum));
        book.punchIn(punch(at(8, 0)), false, at(8, 0));
        // `punchOut` returns whether it deleted the pair. The current time 8:01:30 lies after
        // every punch time tested (8:00:00 to 8:01:00).
        QCOMPARE(book.punchOut(punch(at(8, 0).addSecs(seconds)), at(8, 1, 30)), deleted);
        QCOMPARE(book.pairsOf(anna).size(), deleted ? 0 : 1);
    }

    void impossibleBookingsAreRefused()
    {
        StampBook book;
        // With no open pair, both go and break are refused.
        QVERIFY(refused([&] { book.punchOut(punch(at(8, 0)), at(8, 0)); }));
        QVERIFY(refused([&] { book.toggleBreak(punch(at(8, 0)), at(8, 0)); }));
        book.punchIn(punch(at(8, 0)), false, at(8, 0));
        QVERIFY(refused([&] { book.punchIn(punch(at(9, 0)), false, at(9, 0)); }));
        // A break punch at 7:59 lies before the open come at 8:00.
        QVERIFY(refused([&] { book.toggleBreak(punch(at(7, 59)), at(9, 0)); }));
        // The punch time 9:16 lies after the current time 9:00.
        QVERIFY(refused([&] { book.punchOut(punch(at(9, 16)), at(9, 0)); }));
        book.toggleBreak(punch(at(12, 0)), at(12, 0));
        // A come while on break is refused unless forced.
        QVERIFY(refused([&] { book.punchIn(punch(at(12, 10)), false, at(12, 10)); }));
        // Forcing a come while on break ends the break and opens new work.
        book.punchIn(punch(at(12, 10)), true, at(12, 10));
        QCOMPARE(book.presence(anna, at(12, 20)), StampBook::Presence::present);
        // Work 8:00–12:00, break 12:00–12:10, and new work from 12:10 make three pairs.
        QCOMPARE(book.pairsOf(anna).size(), 3);
    }

    void oldOpenPairIsForgottenNotRunning()
    {
        StampBook book;
        book.punchIn(punch(at(7, 0, 0, 10)), false, at(7, 0, 0, 10));
        // An open pair still counts as active late on its own day, but not two days later.
        QVERIFY(book.active(anna, at(22, 0, 0, 10)));
        QVERIFY(!book.active(anna, at(8, 0, 0, 12)));
        QCOMPARE(book.presence(anna, at(8, 0, 0, 12)), StampBook::Presence::absent);
        // A new day starts with a come of its own; the forgotten pair stays open.
        book.punchIn(punch(at(8, 0, 0, 12)), false, at(8, 0, 0, 12));
        QVERIFY(book.pairsOn(anna, QDate(2025, 3, 10)).first().isOpen());
    }

    void forgottenPairIsClosedAfterwards()
    {
        StampBook book;
        book.punchIn(punch(at(7, 0, 0, 10)), false, at(7, 0, 0, 10));
        book.punchIn(punch(at(8, 0, 0, 11)), false, at(8, 0, 0, 11));
        const QString nr = book.pairsOn(anna, QDate(2025, 3, 10)).first().pairNr;
        // Refused: an end at 6:00 before the start at 7:00 on the 10th, and an end at 9:00 on the
        // 11th, past the next come at 8:00 that day.
        QVERIFY(refused([&] { book.finalize(nr, at(6, 0, 0, 10), {}, at(9, 0, 0, 12)); }));
        QVERIFY(refused([&] { book.finalize(nr, at(9, 0, 0, 11), {}, at(9, 0, 0, 12)); }));
        // `finalize` returns the day of the pair it closed.
        QCOMPARE(
            book.finalize(nr, at(15, 30, 0, 10), QStringLiteral("nachgetragen"), at(9, 0, 0, 12)),
            QDate(2025, 3, 10));
        const StampPair closed = book.pairsOn(anna, QDate(2025, 3, 10)).first();
        QVERIFY(closed.manual && !closed.leavesNr.isEmpty());
        // A pair once closed cannot be finalized again.
        QVERIFY(refused([&] { book.finalize(nr, at(16, 0, 0, 10), {}, at(9, 0, 0, 12)); }));
    }

    void pastEntryMustNotOverlap()
    {
        StampBook book;
        // An existing pair 16:30–18:00 on the 11th, which the first entry (8:00–17:00) overlaps.
        book.punchIn(punch(at(16, 30, 0, 11)), false, at(16, 30, 0, 11));
        book.punchOut(punch(at(18, 0, 0, 11)), at(18, 0, 0, 11));
        StampBook::Entry entry;
        entry.userNr = anna;
        entry.from = at(8, 0, 0, 11);
        entry.till = at(17, 0, 0, 11);
        entry.breakFrom = at(12, 0, 0, 11);
        entry.breakTill = at(12, 30, 0, 11);
        QVERIFY(refused([&] { book.addEntry(entry, at(9, 0)); }));
        entry.till = at(16, 30, 0, 11);
        // An end at 16:30 meets the existing start without overlapping. The entry then gives work,
        // break and work, plus the existing pair, for 4 pairs.
        book.addEntry(entry, at(9, 0));
        QCOMPARE(book.pairsOn(anna, QDate(2025, 3, 11)).size(), 4);
        // An entry today from 8:00 to 10:00 with the current time 9:00 ends in the future.
        entry.from = at(8, 0);
        entry.till = at(10, 0);
        entry.breakFrom = entry.breakTill = {};
        QVERIFY2(refused([&] { book.addEntry(entry, at(9, 0)); }), "the end may not lie ahead");
    }
};

QTEST_GUILESS_MAIN(TestSimStampBook)
#include "tst_sim_stamp_book.moc"
