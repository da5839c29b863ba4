/*
 * Checks how MonthApproval is built and how its state is worked out. fromJson reads a month-total
 * record whose members may be numbers or numeric text, and falls back to zero, empty or absent
 * values when a member has the wrong type. fromDailyRecord reads the mtr_-prefixed members of a
 * daily record and yields nothing unless year and month are usable, while none builds an empty
 * month. The state rows fix which wins between a numeric approval code and the date members, and
 * stateLabels fixes the German text for each state.
 */
#include "api/month_approval.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Text that is not a JSON object gives an empty QJsonObject, so a typo in a literal shows up as
// failed comparisons rather than a crash.
QJsonObject object(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// A wall-clock time in the machine's local zone, the form the parsed timestamps are compared
// against.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

class TestMonthApproval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromServer()
    {
        // Counts and the month arrive both as numbers and as numeric text; a null date, an empty
        // date and a blank comment must all read as absent.
        const MonthApproval approval = MonthApproval::fromJson(object(R"({
            "monthtotalrequest_nr": "{R1}", "year": 2024, "month": "3",
            "actualhours": 162.5, "targethours": "168", "overtimehours": -5.5,
            "vacationhours": 16, "sickhours": 0, "warningcount": 2, "errorcount": "1",
            "date_confirmedbyuser": "2024-04-02T09:12:00+02:00",
            "date_approvedbysupervisor": "2024-04-03T14:00:00Z",
            "date_accounted": null, "date_rejected": "",
            "rejectioncomment": "  "})"));
        QCOMPARE(approval.requestNr(), QStringLiteral("{R1}"));
        QCOMPARE(approval.year(), 2024);
        QCOMPARE(approval.month(), 3);
        QCOMPARE(approval.actualHours(), 162.5);
        QCOMPARE(approval.targetHours(), 168.0);
        QCOMPARE(approval.overtimeHours(), -5.5);
        QCOMPARE(approval.vacationHours(), 16.0);
        QCOMPARE(approval.sickHours(), 0.0);
        QCOMPARE(approval.warningCount(), 2);
        QCOMPARE(approval.errorCount(), 1);
        QCOMPARE(*approval.confirmedAt(), local(2024, 4, 2, 9, 12));
        QCOMPARE(*approval.approvedAt(), local(2024, 4, 3, 14, 0));
        QVERIFY(!approval.accountedAt());
        QVERIFY(!approval.rejectedAt());
        QCOMPARE(approval.rejectionComment(), QString());
        // Records from fromJson carry no approval code, so only the dates decide: an approval date
        // with no accounting or rejection gives approved, and stateDate is that approval date.
        QVERIFY(!approval.stateCode());
        QCOMPARE(approval.state(), MonthApprovalState::approved);
        QCOMPARE(approval.stateDate(), std::optional(local(2024, 4, 3, 14, 0)));
    }

    void fromServerHostile()
    {
        // Every member is a one-element array, a type none of the readers accepts, so each getter
        // must fall back to its empty value instead of failing.
        QJsonObject json;
        for (const char *key : { "monthtotalrequest_nr", "year", "month", "actualhours",
                 "targethours", "overtimehours", "vacationhours", "sickhours", "warningcount",
                 "errorcount", "date_confirmedbyuser", "date_approvedbysupervisor",
                 "date_accounted", "date_rejected", "rejectioncomment" })
            json.insert(QLatin1String(key), QJsonArray{ 1 });
        const MonthApproval approval = MonthApproval::fromJson(json);
        QCOMPARE(approval.requestNr(), QString());
        QCOMPARE(approval.year(), 0);
        QCOMPARE(approval.month(), 0);
        QCOMPARE(approval.actualHours(), 0.0);
        QCOMPARE(approval.warningCount(), 0);
        QVERIFY(!approval.confirmedAt());
        QVERIFY(!approval.rejectedAt());
        QCOMPARE(approval.state(), MonthApprovalState::notSubmitted);
        QVERIFY(!approval.stateDate());
    }

    void fromDailyRecord()
    {
        const std::optional<MonthApproval> approval = MonthApproval::fromDailyRecord(object(R"({
            "itemdate": "2024-03-28", "actualhours": 8, "monthtotalrequest_nr": "{R1}",
            "mtr_year": "2024", "mtr_month": 3, "mtr_approvalstate": 4,
            "mtr_date_confirmedbyuser": "2024-04-02T09:12:00",
            "mtr_date_rejected": "2024-04-04T10:00:00",
            "mtr_rejectioncomment": " Bitte 12.03. prüfen "})"));
        QVERIFY(approval);
        QCOMPARE(approval->year(), 2024);
        QCOMPARE(approval->month(), 3);
        QCOMPARE(approval->requestNr(), QStringLiteral("{R1}"));
        // The daily record's own actualhours of 8 belongs to the day, not to the month, and is not
        // taken over.
        QCOMPARE(approval->actualHours(), 0.0);
        QCOMPARE(approval->rejectionComment(), QStringLiteral("Bitte 12.03. prüfen"));
        // Code 4 decides the state by itself: rejected, with the rejection date as stateDate even
        // though a confirmation date is also present.
        QCOMPARE(approval->stateCode(), std::optional(4));
        QCOMPARE(approval->state(), MonthApprovalState::rejected);
        QCOMPARE(approval->stateDate(), std::optional(local(2024, 4, 4, 10, 0)));
    }

    void fromDailyRecordNeedsAMonth_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("exists");
        // The rows bound the accepted range: 2000 is the lowest year that passes, months run 1 to
        // 12, and a year given as text with a decimal part is not read.
        QTest::newRow("valid") << object(R"({"mtr_year": 2000, "mtr_month": 12})") << true;
        QTest::newRow("year 0") << object(R"({"mtr_year": 0, "mtr_month": 3})") << false;
        QTest::newRow("year 1999") << object(R"({"mtr_year": 1999, "mtr_month": 3})") << false;
        QTest::newRow("month 0") << object(R"({"mtr_year": 2024, "mtr_month": 0})") << false;
        QTest::newRow("month 13") << object(R"({"mtr_year": 2024, "mtr_month": 13})") << false;
        QTest::newRow("unreadable year")
            << object(R"({"mtr_year": "2024.0", "mtr_month": 3})") << false;
        QTest::newRow("no members") << QJsonObject() << false;
    }
    void fromDailyRecordNeedsAMonth()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, exists);
        // When the month cannot be placed there is no MonthApproval at all, not one filled with
        // zeros.
        QCOMPARE(MonthApproval::fromDailyRecord(json).has_value(), exists);
    }

    void none()
    {
        const MonthApproval approval = MonthApproval::none(2024, 2);
        QCOMPARE(approval.year(), 2024);
        QCOMPARE(approval.month(), 2);
        QCOMPARE(approval.requestNr(), QString());
        QCOMPARE(approval.actualHours(), 0.0);
        QCOMPARE(approval.errorCount(), 0);
        QVERIFY(!approval.confirmedAt());
        QVERIFY(!approval.stateCode());
        QCOMPARE(approval.state(), MonthApprovalState::notSubmitted);
        QVERIFY(!approval.stateDate());
    }

    void state_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<MonthApprovalState>("state");
        QTest::addColumn<QString>("dateMember"); // "" when the state has no date of its own
        const char *allDates = R"("mtr_date_confirmedbyuser": "2024-04-01",
            "mtr_date_approvedbysupervisor": "2024-04-02", "mtr_date_accounted": "2024-04-03",
            "mtr_date_rejected": "2024-04-04")";
        // Wraps the members in a record for a valid month, so fromDailyRecord always yields a
        // value and the rows differ only in code and dates.
        const auto daily = [](const QByteArray &members) {
            return QJsonDocument::fromJson(
                "{\"mtr_year\": 2024, \"mtr_month\": 3, " + members + "}")
                .object();
        };
        // A known nonzero code wins over the dates: code 2 gives approved with only a rejection
        // date present, and stateDate stays empty because there is no approval date to report.
        QTest::newRow("code wins over rejection date")
            << daily(R"("monthtotalrequest_nr": "{R1}", "mtr_approvalstate": 2,
                        "mtr_date_rejected": "2024-04-04")")
            << MonthApprovalState::approved << QString();
        QTest::newRow("code 1") << daily(R"("mtr_approvalstate": 1,
                                    "mtr_date_confirmedbyuser": "2024-04-01")")
                                << MonthApprovalState::confirmed
                                << QStringLiteral("mtr_date_confirmedbyuser");
        // The code is accepted as text, and a code needs no request number.
        QTest::newRow("code 3") << daily(R"("mtr_approvalstate": "3")")
                                << MonthApprovalState::accounted << QString();
        // An unknown code such as 9 is not handed to the date rules: the month stays not submitted
        // even with a request number and every date set.
        QTest::newRow("unknown code") << daily(QByteArray(R"("monthtotalrequest_nr": "{R1}",
                                                  "mtr_approvalstate": 9, )")
            + allDates) << MonthApprovalState::notSubmitted
                                      << QString();
        // Code 0 counts as no code, so the dates decide; with all four present the rejection date
        // wins.
        QTest::newRow("code 0 leaves it to the dates") << daily(
            QByteArray(R"("monthtotalrequest_nr": "{R1}", "mtr_approvalstate": 0, )") + allDates)
                                                       << MonthApprovalState::rejected
                                                       << QStringLiteral("mtr_date_rejected");
        // Rejection takes precedence over confirmation, and accounting over approval.
        QTest::newRow("rejection before confirmation")
            << daily(R"("monthtotalrequest_nr": "{R1}",
                        "mtr_date_confirmedbyuser": "2024-04-01",
                        "mtr_date_rejected": "2024-04-04")")
            << MonthApprovalState::rejected << QStringLiteral("mtr_date_rejected");
        QTest::newRow("accounted before approved")
            << daily(R"("monthtotalrequest_nr": "{R1}",
                        "mtr_date_approvedbysupervisor": "2024-04-02",
                        "mtr_date_accounted": "2024-04-03")")
            << MonthApprovalState::accounted << QStringLiteral("mtr_date_accounted");
        QTest::newRow("confirmed only")
            << daily(R"("monthtotalrequest_nr": "{R1}",
                        "mtr_date_confirmedbyuser": "2024-04-01T18:30:00Z")")
            << MonthApprovalState::confirmed << QStringLiteral("mtr_date_confirmedbyuser");
        // A request number alone, or dates without a request number, both leave the month not
        // submitted.
        QTest::newRow("request without dates") << daily(R"("monthtotalrequest_nr": "{R1}")")
                                               << MonthApprovalState::notSubmitted << QString();
        QTest::newRow("dates without request")
            << daily(allDates) << MonthApprovalState::notSubmitted << QString();
    }
    void state()
    {
        QFETCH(QJsonObject, json);
        QFETCH(MonthApprovalState, state);
        QFETCH(QString, dateMember);
        const std::optional<MonthApproval> approval = MonthApproval::fromDailyRecord(json);
        QVERIFY(approval);
        QCOMPARE(approval->state(), state);
        // An empty dateMember means the state has no date; otherwise the day of stateDate must
        // match that member's text read from its first ten characters, so date-only values and
        // full timestamps are checked the same way.
        if (dateMember.isEmpty()) {
            QVERIFY(!approval->stateDate());
        } else {
            QVERIFY(approval->stateDate());
            QCOMPARE(approval->stateDate()->date(),
                QDate::fromString(json.value(dateMember).toString().left(10), Qt::ISODate));
        }
    }

    void stateLabels_data()
    {
        QTest::addColumn<MonthApprovalState>("state");
        QTest::addColumn<QString>("label");
        QTest::newRow("not submitted")
            << MonthApprovalState::notSubmitted << QStringLiteral("Noch nicht bestätigt");
        QTest::newRow("confirmed")
            << MonthApprovalState::confirmed << QStringLiteral("Vom Mitarbeiter bestätigt");
        QTest::newRow("approved") << MonthApprovalState::approved
                                  << QStringLiteral("Vom Vorgesetzten genehmigt");
        QTest::newRow("accounted")
            << MonthApprovalState::accounted << QStringLiteral("Abgerechnet");
        QTest::newRow("rejected") << MonthApprovalState::rejected
                                  << QStringLiteral("Zurückgewiesen");
    }
    void stateLabels()
    {
        QFETCH(MonthApprovalState, state);
        QFETCH(QString, label);
        // Each state has its own fixed German label.
        QCOMPARE(monthApprovalStateLabel(state), label);
    }
};

QTEST_GUILESS_MAIN(TestMonthApproval)
#include "tst_month_approval.moc"
