/*
 * Loads the shared demo company from a data file at several fixed moments and checks that the
 * history generated for each moment holds together. load() sets the manual clock first and only
 * then builds the backend, so generation sees that moment as now. The main test walks every
 * account with a work time, checking its list of total days, the order and bounds of its stamp
 * pairs, each day's totals and the month requests of the two previous months. The other tests look
 * at one account's open pair and at whether two loads at the same moment give the same pairs.
 */
#include "company/company_backend.h"
#include "manual_clock.h"

#include <QTest>
#include <QTimeZone>

namespace {

const QTimeZone berlin("Europe/Berlin");

} // namespace

/// The demo company generated for different "todays" stays plausible: the history must not
/// go stale or break at weekends, the turn of the year, holidays or the clock change.
class TestSimHistoryGenerator : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CompanyBackend> load(const QDateTime &now, ManualClock &clock)
    {
        // Set before fromFile so the backend is built with now already on the clock; a null
        // backend is returned after logging the error text.
        clock.set(now);
        QString error;
        auto backend
            = CompanyBackend::fromFile(QStringLiteral(QVSIM_DEMO_DATA), clock.clock(), &error);
        if (!backend)
            qWarning().noquote() << error;
        return backend;
    }

private Q_SLOTS:
    void demoCompanyIsPlausible_data()
    {
        QTest::addColumn<QDateTime>("now");
        // The moments fall mid-week, early on a Monday, on a Sunday, just after New Year, after
        // Easter and the spring clock change, and at 00:30 on the first of a month.
        QTest::newRow("Wednesday morning") << QDateTime(QDate(2025, 3, 12), QTime(8, 0), berlin);
        QTest::newRow("Monday early") << QDateTime(QDate(2025, 6, 2), QTime(5, 0), berlin);
        QTest::newRow("Sunday evening") << QDateTime(QDate(2025, 11, 30), QTime(20, 0), berlin);
        QTest::newRow("second of January") << QDateTime(QDate(2026, 1, 2), QTime(10, 0), berlin);
        QTest::newRow("after Easter and the clock change")
            << QDateTime(QDate(2026, 4, 7), QTime(14, 30), berlin);
        QTest::newRow("first of a month") << QDateTime(QDate(2027, 9, 1), QTime(0, 30), berlin);
    }

    void demoCompanyIsPlausible()
    {
        QFETCH(QDateTime, now);
        ManualClock clock(now);
        const auto backend = load(now, clock);
        QVERIFY(backend);
        const CompanyState &state = backend->state();
        const QDate today = now.date();

        int employees = 0;
        int forgotten = 0;
        QSet<int> monthStates;
        for (const StaffAccount &account : state.company().accounts()) {
            // Accounts without a work time are skipped and do not count toward the 25 employees.
            if (!account.worktime)
                continue;
            ++employees;
            const QList<QDate> days = state.totals().days(account.userNr);
            // At least 70 days, ten weeks, of totals must exist, and the last of them must be
            // today itself.
            QVERIFY(days.size() >= 7 * 10);
            QCOMPARE(days.last(), today);

            QDateTime previousEnd;
            // Pairs must come in start order without overlap: each starts no earlier than the
            // previous one ended, and an open pair's start stands in as its end for the next
            // check. No pair may start or end after now.
            for (const StampPair &pair : state.stamps().pairsOf(account.userNr)) {
                QVERIFY2(pair.isOpen() || pair.from < pair.till, qPrintable(account.loginName));
                QVERIFY2(!previousEnd.isValid() || pair.from >= previousEnd,
                    qPrintable(account.loginName));
                QVERIFY(pair.from <= now);
                QVERIFY(pair.isOpen() || pair.till <= now);
                QVERIFY2(state.totals().has(account.userNr, pair.day()),
                    "every day with stamps has a total");
                previousEnd = pair.isOpen() ? pair.from : pair.till;
                // Open pairs on a day before today count as forgotten punch-outs; the company as a
                // whole needs at least two.
                if (pair.isOpen() && pair.day() < today)
                    ++forgotten;
            }

            for (QDate day : days) {
                const DayTotal total = state.totals().compute(account, day, today);
                // Overtime may differ from actual minus target by at most 0.011 hours; 24.02 below
                // gives the same kind of small slack for a full day.
                QVERIFY2(qAbs(total.overtime - (total.actual - total.target)) <= 0.011,
                    qPrintable(account.loginName + day.toString(Qt::ISODate)));
                QVERIFY(total.actual >= 0 && total.actual <= 24);
                QVERIFY(total.target >= 0 && total.target <= 24);
                QVERIFY(total.actual + total.breaks <= 24.02);
                const bool absent
                    = !total.absenceType.isEmpty() || total.vacation > 0 || total.sick > 0;
                // Any day with an absence type, vacation or sick hours must show at most 0.02
                // worked hours.
                QVERIFY2(!absent || total.actual <= 0.02,
                    qPrintable(account.loginName + day.toString(Qt::ISODate)));
            }
            for (int monthsAgo = 1; monthsAgo <= 2; ++monthsAgo) {
                // Steps back from the first of the current month: for today 2026-01-02 this checks
                // December and November 2025. A request, when present, must be confirmed after
                // that month's first day and not after now, and any approval may not come before
                // confirmation.
                const QDate first = QDate(today.year(), today.month(), 1).addMonths(-monthsAgo);
                if (const MonthRequest *request
                    = state.months().of(account.userNr, first.year(), first.month())) {
                    monthStates.insert(request->state);
                    QVERIFY(request->confirmedAt.isValid() && request->confirmedAt <= now);
                    QVERIFY(request->confirmedAt.date() > first);
                    QVERIFY(!request->approvedAt.isValid()
                        || request->approvedAt >= request->confirmedAt);
                }
            }
        }
        QCOMPARE(employees, 25);
        QVERIFY(forgotten >= 2);
        // Across all accounts, both the confirmed and the approved month states must occur at
        // least once.
        QVERIFY(monthStates.contains(MonthRequest::confirmed));
        QVERIFY(monthStates.contains(MonthRequest::approved));

        // The account with persnr 4711 must be absent at now and still have vacation days left
        // this year.
        const StaffAccount *anna = state.company().accountByPersnr(4711);
        QVERIFY(anna);
        QCOMPARE(state.stamps().presence(anna->userNr, now), StampBook::Presence::absent);
        QVERIFY(state.vacations().daysLeft(*anna, today.year()) > 0);
    }

    void forgottenPunchOutIsOfferedAtTheTerminal()
    {
        // A pair is offered when its day is among the three newest booking days before today.
        const QDateTime now(QDate(2025, 3, 12), QTime(8, 0), berlin);
        ManualClock clock(now);
        const auto backend = load(now, clock);
        QVERIFY(backend);
        const CompanyState &state = backend->state();
        const StaffAccount *anna = state.company().accountByPersnr(4711);
        QList<QDate> days;
        QDate open;
        // Pairs arrive in start order, so days collects distinct earlier days in ascending order
        // and open ends as the day of the last open pair; days[size - 3] is then the third newest
        // booking day before today.
        for (const StampPair &pair : state.stamps().pairsOf(anna->userNr)) {
            if (pair.day() < now.date() && !days.contains(pair.day()))
                days.append(pair.day());
            if (pair.isOpen())
                open = pair.day();
        }
        QVERIFY(open.isValid());
        QVERIFY(days.size() >= 3);
        QVERIFY(open >= days[days.size() - 3]);
    }

    void sameDayGivesSameHistory()
    {
        const QDateTime now(QDate(2025, 3, 12), QTime(8, 0), berlin);
        ManualClock clock(now);
        const auto first = load(now, clock);
        // Both loads use the same clock at the same moment; equal pair numbers and start times
        // show that the generated history repeats for the same now.
        const auto second = load(now, clock);
        const StaffAccount *anna = first->state().company().accountByPersnr(4711);
        const QList<StampPair> a = first->state().stamps().pairsOf(anna->userNr);
        const QList<StampPair> b = second->state().stamps().pairsOf(anna->userNr);
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i].pairNr, b[i].pairNr);
            QCOMPARE(a[i].from, b[i].from);
        }
    }
};

QTEST_GUILESS_MAIN(TestSimHistoryGenerator)
#include "tst_sim_history_generator.moc"
