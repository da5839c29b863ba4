/*
 * Tests the figures the panel shows: hour sums over a week of day totals, the month sums that
 * prefer an approved month record, the reason text for a single day, and month names. Two helpers
 * build WorktimeTotal and AbsenceDay from the same JSON members the server objects are read from,
 * all dated the same day.
 */
#include "format/month_name.h"
#include "services/day_reason.h"
#include "services/hour_sums.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Absence, sick and vacation are optional, so most rows only give the three hour figures.
WorktimeTotal total(double actual, double target, double overtime, const QString &absence = {},
    double sick = 0, double vacation = 0)
{
    return WorktimeTotal::fromJson({ { "itemdate", "2026-04-07T00:00:00" },
        { "actualhours", actual }, { "targethours", target }, { "overtimehours", overtime },
        { "absencetypename", absence }, { "sickhours", sick }, { "vacationhours", vacation } });
}

AbsenceDay absence(const QString &type)
{
    return AbsenceDay::fromJson({ { "itemdate", "2026-04-07T00:00:00" },
        { "user_nr", "{0A1B2C3D-0000-4000-8000-000000004711}" }, { "absencetypename", type } });
}

} // namespace

class TestPanelFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weekSumsOverTheDaysWithATotal();
    void monthRecordWinsOnceTheMonthHasARequest();
    void reasonOfADay_data();
    void reasonOfADay();
    void monthNamesClampToTheYear();
};

void TestPanelFigures::weekSumsOverTheDaysWithATotal()
{
    // Sums per field: actual 8.5 + 6 = 14.5, target 8 + 8 = 16, overtime 0.5 - 2 = -1.5, vacation
    // 0.5 + 0.5 = 1, sick 0 + 2 = 2.
    const QMap<QDate, WorktimeTotal> totals{ { QDate(2026, 4, 6), total(8.5, 8, 0.5, {}, 0, 0.5) },
        { QDate(2026, 4, 7), total(6, 8, -2, {}, 2, 0.5) } };
    const HourSums sums = HourSums::of(totals);
    QCOMPARE(sums.actual(), 14.5);
    QCOMPARE(sums.target(), 16.0);
    QCOMPARE(sums.overtime(), -1.5);
    QCOMPARE(sums.vacation(), 1.0);
    QCOMPARE(sums.sick(), 2.0);
    // An empty map sums to zero.
    QCOMPARE(HourSums::of({}).actual(), 0.0);
}

void TestPanelFigures::monthRecordWinsOnceTheMonthHasARequest()
{
    const QMap<QDate, WorktimeTotal> totals{ { QDate(2026, 3, 2), total(8, 8, 0) } };
    // A record carrying a request number, whose figures differ from the single day total of 8
    // hours.
    const MonthApproval record = MonthApproval::fromJson(
        { { "monthtotalrequest_nr", "{00000000-0000-4000-8000-0000000000aa}" }, { "year", 2026 },
            { "month", 3 }, { "actualhours", 170.25 }, { "targethours", 168 },
            { "overtimehours", 2.25 }, { "vacationhours", 16 }, { "sickhours", 8 } });
    // With a request on the record, its 170.25 hours win over the day totals.
    const HourSums fromRecord = HourSums::ofMonth(record, totals);
    QCOMPARE(fromRecord.actual(), 170.25);
    QCOMPARE(fromRecord.overtime(), 2.25);
    QCOMPARE(fromRecord.sick(), 8.0);
    // A record without a request and no record at all both fall back to summing the day totals,
    // giving 8.
    QCOMPARE(HourSums::ofMonth(MonthApproval::none(2026, 3), totals).actual(), 8.0);
    QCOMPARE(HourSums::ofMonth(std::nullopt, totals).target(), 8.0);
}

void TestPanelFigures::reasonOfADay_data()
{
    QTest::addColumn<std::optional<DayDetail>>("detail");
    QTest::addColumn<std::optional<WorktimeTotal>>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("free");
    QTest::addColumn<bool>("noteworthy");

    const std::optional<DayDetail> none;
    const std::optional<WorktimeTotal> noTotal;
    // Rows cover: nothing known, a worked day, no hours due, an absence named in the total,
    // holidays with and without hours due, a weekend day and a sick day. `free` and `noteworthy`
    // are never both true in these rows.
    QTest::newRow("nothing known") << none << noTotal << QString() << false << false;
    QTest::newRow("worked") << none << std::optional(total(8, 8, 0)) << QString() << false << false;
    QTest::newRow("due no hours") << none << std::optional(total(0, 0, 0)) << "frei" << true
                                  << false;
    QTest::newRow("absence in the total")
        << none << std::optional(total(0, 8, 0, QStringLiteral("Urlaub"))) << "Urlaub" << false
        << true;
    QTest::newRow("holiday on a working day")
        << std::optional(DayDetail(QStringLiteral("Ostermontag"), std::nullopt, std::nullopt))
        << noTotal << "Ostermontag" << false << true;
    // The holiday name stays the text, but with no hours due the day counts as free and not
    // noteworthy.
    QTest::newRow("holiday due no hours")
        << std::optional(DayDetail(QStringLiteral("Ostermontag"), std::nullopt, std::nullopt))
        << std::optional(total(0, 0, 0)) << "Ostermontag" << true << false;
    QTest::newRow("weekend day off") << std::optional(DayDetail(QString(), std::nullopt, false))
                                     << noTotal << "frei" << true << false;
    QTest::newRow("sick day") << std::optional(
        DayDetail(QString(), absence(QStringLiteral("Krank")), true))
                              << noTotal << "Krank" << false << true;
}

void TestPanelFigures::reasonOfADay()
{
    QFETCH(std::optional<DayDetail>, detail);
    QFETCH(std::optional<WorktimeTotal>, total);
    QFETCH(QString, text);
    QFETCH(bool, free);
    QFETCH(bool, noteworthy);
    const DayReason reason = DayReason::of(detail, total);
    QCOMPARE(reason.text(), text);
    QCOMPARE(reason.isFree(), free);
    QCOMPARE(reason.isNoteworthy(), noteworthy);
}

void TestPanelFigures::monthNamesClampToTheYear()
{
    // Numbers outside 1 to 12 are clamped: 0 gives the first month, 13 the last.
    QCOMPARE(monthName(3), QStringLiteral("März"));
    QCOMPARE(monthName(0), QStringLiteral("Januar"));
    QCOMPARE(monthName(13), QStringLiteral("Dezember"));
}

QTEST_MAIN(TestPanelFigures)
#include "tst_panel_figures.moc"
