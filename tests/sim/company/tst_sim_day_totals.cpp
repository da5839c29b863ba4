/*
 * Checks how the day-total calculation turns one employee's stamp pairs, the holiday calendar,
 * free weekdays and absences into actual, break, target, overtime, sick and vacation hours plus a
 * tag text. Each test runs on a backend freshly built from the inline JSON company in init(). A
 * manual clock is fixed at 2025-12-31 23:00 Berlin time, so every tested day lies in the past.
 * Tests first add stamps through work() or absences directly into the state, then read the day
 * through totalOn().
 */
#include "company/company_backend.h"
#include "company/company_ids.h"
#include "company/password_hash.h"
#include "manual_clock.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

namespace {

// Used for every stamp and for the clock, matching the timezone named in the company JSON.
const QTimeZone berlin("Europe/Berlin");

/// One full-time employee in a company with two holidays, and nothing generated.
QJsonObject company()
{
    // The seven hours values give 8 on five days and 0 on two: the tests expect target 8 on
    // Tuesday 2025-03-11 and 0 on Saturday 2025-03-15. Holidays are listed by name only, and the
    // second is marked half. employedSince is the lower bound checked in
    // daysGetTotalsOnlyWhileEmployedAndNotAhead.
    return QJsonObject{
        { "name", "Testfirma" },
        { "timezone", "Europe/Berlin" },
        { "holidays",
            QJsonArray{ QJsonObject{ { "name", "Tag der Arbeit" } },
                QJsonObject{ { "name", "Heiligabend" }, { "half", true } } } },
        { "workplaces", QJsonArray{ QJsonObject{ { "name", "Halle" } } } },
        { "workModels",
            QJsonArray{ QJsonObject{
                { "name", "Vollzeit" }, { "hours", QJsonArray{ 8, 8, 8, 8, 8, 0, 0 } } } } },
        { "accounts", QJsonArray{} },
        { "employees",
            QJsonArray{ QJsonObject{ { "persnr", 1 }, { "firstname", "Eva" },
                { "lastname", "Test" }, { "loginname", "etest" },
                { "passwordHash", PasswordHash::create(QStringLiteral("geheim"), 1) },
                { "workplace", "Halle" }, { "workModel", "Vollzeit" },
                { "employedSince", "2020-01-01" }, { "today", "none" },
                { "schedule", QJsonObject{ { "start", "23:59" } } } } } },
        { "history", QJsonObject{ { "weeks", 1 } } },
    };
}

} // namespace

class TestSimDayTotals : public QObject
{
    Q_OBJECT

private:
    // Adds one pair on the given day with a new number from CompanyIds::fresh(); an invalid till
    // leaves the end as a null QDateTime, which the tests use as an open pair.
    void work(CompanyState &state, QDate day, QTime from, QTime till, int mode = StampPair::work)
    {
        StampPair pair;
        pair.pairNr = CompanyIds::fresh();
        pair.userNr = _eva->userNr;
        pair.from = QDateTime(day, from, berlin);
        pair.till = till.isValid() ? QDateTime(day, till, berlin) : QDateTime();
        pair.mode = mode;
        state.stamps().add(pair);
    }

    DayTotal totalOn(CompanyState &state, QDate day)
    {
        // The third argument is held at 2025-12-31, the clock's date, instead of being read from
        // the state.
        return state.totals().compute(*_eva, day, QDate(2025, 12, 31));
    }

    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<CompanyBackend> _backend;
    // Points into the backend's company data, so init() fetches it again for each new backend.
    const StaffAccount *_eva = nullptr;

private Q_SLOTS:
    void init()
    {
        // QTest calls init() before every test function, so stamps and absences from one test
        // never reach the next.
        _clock
            = std::make_unique<ManualClock>(QDateTime(QDate(2025, 12, 31), QTime(23, 0), berlin));
        QString error;
        _backend = CompanyBackend::fromJson(company(), _clock->clock(), &error);
        QVERIFY2(_backend, qPrintable(error));
        _eva = _backend->state().company().accountByPersnr(1);
    }

    void workAndBreaks_data()
    {
        QTest::addColumn<QTime>("till");
        QTest::addColumn<int>("breakMinutes");
        QTest::addColumn<double>("actual");
        QTest::addColumn<QString>("tags");
        // Stamps start at 08:00 and a break starts at 12:00, so till includes the break: 15:30
        // with 30 minutes gives 4 h before plus 3 h after, 7 h actual.
        QTest::newRow("six hours without break") << QTime(14, 0) << 0 << 6.0 << "";
        QTest::newRow("seven hours without break") << QTime(15, 0) << 0 << 7.0 << "11";
        QTest::newRow("seven hours, 30 min break") << QTime(15, 30) << 30 << 7.0 << "";
        QTest::newRow("ten hours, 30 min break") << QTime(18, 30) << 30 << 10.0 << "11";
        QTest::newRow("eleven hours, 45 min break") << QTime(19, 45) << 45 << 11.0 << "17";
    }

    void workAndBreaks()
    {
        QFETCH(QTime, till);
        QFETCH(int, breakMinutes);
        QFETCH(double, actual);
        QFETCH(QString, tags);
        CompanyState &state = _backend->state();
        const QDate tuesday(2025, 3, 11);
        const QTime breakFrom(12, 0);
        // Split into work, break, work so the break pair sits between two work pairs; the break is
        // expected as breakMinutes / 60 hours, e.g. 45 minutes as 0.75.
        if (breakMinutes > 0) {
            work(state, tuesday, QTime(8, 0), breakFrom);
            work(state, tuesday, breakFrom, breakFrom.addSecs(breakMinutes * 60),
                StampPair::breakTime);
            work(state, tuesday, breakFrom.addSecs(breakMinutes * 60), till);
        } else {
            work(state, tuesday, QTime(8, 0), till);
        }
        const DayTotal total = totalOn(state, tuesday);
        QCOMPARE(total.actual, actual);
        QCOMPARE(total.breaks, breakMinutes / 60.0);
        QCOMPARE(total.target, 8.0);
        // Overtime is actual minus the fixed 8-hour target, e.g. 11 − 8 = 3 for the longest row
        // and 6 − 8 = −2 for the shortest.
        QCOMPARE(total.overtime, actual - 8.0);
        QCOMPARE(total.tagText(), tags);
    }

    void calendarAndAbsencesSetTheTarget()
    {
        CompanyState &state = _backend->state();
        // 2025-05-01 is a Thursday, so its 0 target comes from the full holiday; Wednesday
        // 2025-12-24 keeps half of 8 through the half holiday; 2025-03-15 is a Saturday.
        QCOMPARE(totalOn(state, QDate(2025, 5, 1)).target, 0.0);
        QCOMPARE(totalOn(state, QDate(2025, 5, 1)).tagText(), QStringLiteral("14"));
        QCOMPARE(totalOn(state, QDate(2025, 12, 24)).target, 4.0);
        QCOMPARE(totalOn(state, QDate(2025, 3, 15)).target, 0.0);

        AbsenceEntry sick;
        sick.userNr = _eva->userNr;
        sick.day = QDate(2025, 3, 13);
        sick.typeName = QStringLiteral("Krank");
        state.absences().add(sick);
        // A whole sick day moves the full 8 hours from target to sick, which leaves overtime at 0.
        const DayTotal sickDay = totalOn(state, sick.day);
        QCOMPARE(sickDay.target, 0.0);
        QCOMPARE(sickDay.sick, 8.0);
        QCOMPARE(sickDay.overtime, 0.0);
        QCOMPARE(sickDay.absenceType, QStringLiteral("Krank"));

        AbsenceEntry halfVacation = sick;
        halfVacation.day = QDate(2025, 3, 14);
        halfVacation.typeName = QStringLiteral("Urlaub");
        halfVacation.half = true;
        state.absences().add(halfVacation);
        // On Friday 2025-03-14 half the day is vacation (4 h) and the other half is worked from
        // 08:00 to 12:00, exactly meeting the remaining 4-hour target.
        work(state, halfVacation.day, QTime(8, 0), QTime(12, 0));
        const DayTotal half = totalOn(state, halfVacation.day);
        QCOMPARE(half.vacation, 4.0);
        QCOMPARE(half.target, 4.0);
        QCOMPARE(half.overtime, 0.0);

        AbsenceEntry cancelled = sick;
        cancelled.day = QDate(2025, 3, 17);
        cancelled.cancelled = true;
        // The cancelled absence on Monday 2025-03-17 counts no sick hours, and the day is expected
        // to carry tag "16" instead.
        state.absences().add(cancelled);
        QCOMPARE(totalOn(state, cancelled.day).sick, 0.0);
        QCOMPARE(totalOn(state, cancelled.day).tagText(), QStringLiteral("16"));
    }

    void workOnFreeDaysAndOpenPairsAreTagged()
    {
        CompanyState &state = _backend->state();
        // Work on the May holiday adds tags after the holiday's own, joined with semicolons as
        // "14;8;20"; on the Saturday only "20" appears.
        work(state, QDate(2025, 5, 1), QTime(8, 0), QTime(12, 0));
        QCOMPARE(totalOn(state, QDate(2025, 5, 1)).tagText(), QStringLiteral("14;8;20"));
        work(state, QDate(2025, 3, 15), QTime(8, 0), QTime(10, 0));
        QCOMPARE(totalOn(state, QDate(2025, 3, 15)).tagText(), QStringLiteral("20"));
        // A pair without an end contributes no actual hours and is expected to yield tag "15".
        work(state, QDate(2025, 3, 18), QTime(8, 0), QTime());
        const DayTotal open = totalOn(state, QDate(2025, 3, 18));
        QCOMPARE(open.tagText(), QStringLiteral("15"));
        QCOMPARE(open.actual, 0.0);
    }

    void daysGetTotalsOnlyWhileEmployedAndNotAhead()
    {
        CompanyState &state = _backend->state();
        const QDate today = state.today();
        // calculate refuses the day before employedSince and the day after today, accepts
        // 2020-01-02, and afterwards has() reports that day.
        QVERIFY(!state.totals().calculate(*_eva, QDate(2019, 12, 31), today));
        QVERIFY(!state.totals().calculate(*_eva, today.addDays(1), today));
        QVERIFY(state.totals().calculate(*_eva, QDate(2020, 1, 2), today));
        QVERIFY(state.totals().has(_eva->userNr, QDate(2020, 1, 2)));
    }
};

QTEST_GUILESS_MAIN(TestSimDayTotals)
#include "tst_sim_day_totals.moc"
