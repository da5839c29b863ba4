/*
 * Exercises the time-account services against a simulated HTTP backend: week and month totals, the
 * plan that sorts a date range into missing weekdays, weekend days and days to check for holidays,
 * the holiday cache, and the fallbacks for answers of the wrong shape. init gives each test a
 * fresh server with a scripted login and builds client, holiday cache and account in that order,
 * and cleanup tears them down in reverse. Scripted tests answer RPC names or REST paths with
 * canned JSON and then count the requests the server saw, so caching and request sharing show up
 * as request counts. The last two tests swap in a demo company backend driven by a clock fixed on
 * 24 December 2025 and check results end to end.
 */
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "services/account_days.h"
#include "services/day_lookup_plan.h"
#include "services/holiday_cache.h"
#include "services/time_account.h"
#include "util/blocking_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// The user whose rows count; kOtherNr belongs to a second user whose rows weekTotals must leave
// out.
const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");
const QString kOtherNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000001001}");
// RPC names scripted on the server; requests are counted per name to see how often the cache and
// the account ask.
const QString kIsHoliday = QStringLiteral("WTHolidayCalendarCheckIsHoliday");
const QString kHolidayName = QStringLiteral("WTHolidayCalendarGetHolidayname");
const QString kHalfday = QStringLiteral("WTHolidayCalendarGetHalfday");
const QString kIsWorkday = QStringLiteral("WTWorktimemodelIsWorkday");

QByteArray listBody(const QJsonArray &rows)
{
    return QJsonDocument(rows).toJson();
}

// Builds one worktimetotals row with a fixed 7.5 actual hours and a midnight time appended to the
// date; target defaults to 8, and tests pass 0 for days off.
QJsonObject totalRow(const QString &userNr, const QString &day, double target = 8)
{
    return { { "user_nr", userNr }, { "itemdate", day + "T00:00:00" }, { "targethours", target },
        { "actualhours", 7.5 } };
}

/// Answers a holiday question only for the named day (sitemdate), after a delay.
SimScript holidayOn(const QString &day, const QJsonValue &onDay, std::chrono::milliseconds delay)
{
    // Every request gets an answer: only one whose sitemdate parameter equals day gets onDay, all
    // others get false, so one script covers a whole range of days.
    SimScript script = SimScript::answerWith([day, onDay](const SimRequest &request) {
        const bool hit = paramsOf(request).value(QLatin1String("sitemdate")).toString() == day;
        return SimResponse::json(200, rpcResult(hit ? onDay : QJsonValue(false)));
    });
    // A nonzero delay keeps the first request open long enough for a second lookup to start while
    // it is pending.
    script.delay = delay;
    return script;
}

} // namespace

class TestTimeAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startOfWeekAndDateParam();
    void weekAcrossTheSpringChangeCoversMondayToSunday();
    void lookupPlan();
    void concurrentLookupsOfOneHolidayShareOneRequest();
    void nonHolidaysAreRemembered();
    void failedLookupIsAskedAgain();
    void unexpectedAnswerShapesGiveSafeDefaults();

    void weekWithHolidaysAbsencesAndAMissingWeekday();
    void decemberWithHolidaysAbsencesAndOctoberApproval();

private:
    void startServer(SimBackend *backend);

    // Set only by the demo-company tests; cleanup resets it after the server, which was given a
    // pointer to it.
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    // The client reads this through a lambda that captures this, so the lambda returns whatever
    // startServer last stored here.
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<HolidayCache> _holidays;
    std::unique_ptr<TimeAccount> _account;
};

void TestTimeAccount::init()
{
    // A null backend leaves the server answering only what tests script; the login is scripted
    // once here so tests need not do it.
    startServer(nullptr);
    scriptLogin(*_server);
}

void TestTimeAccount::cleanup()
{
    if (_client) {
        // The client is disposed and queued events are run before anything is destroyed, so those
        // events still find the account, cache and server alive.
        _client->dispose();
        QCoreApplication::processEvents();
    }
    // Reset in the reverse of construction: the account refers to the cache and client, the cache
    // to the client, and the server holds a pointer to the company backend.
    _account.reset();
    _holidays.reset();
    _client.reset();
    _server.reset();
    _company.reset();
}

void TestTimeAccount::startServer(SimBackend *backend)
{
    // Objects referring to the old client go first, before the old server is replaced.
    _account.reset();
    _holidays.reset();
    _client.reset();
    _server = std::make_unique<SimHttpServer>(backend);
    // A zero result means the server is not listening and every later request would fail.
    QVERIFY(_server->listen() != 0);
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword());
    _client = std::make_unique<QvApiClient>([this] { return _settings; });
    _holidays = std::make_unique<HolidayCache>(*_client);
    // The account gets the same cache the tests query directly, so lookups through either share
    // cached results.
    _account = std::make_unique<TimeAccount>(*_client, *_holidays);
}

void TestTimeAccount::startOfWeekAndDateParam()
{
    // Weeks start on Monday: Sunday 31 March 2024 maps back six days to Monday 25 March, a Monday
    // maps to itself, and Wednesday 1 January 2025 maps into the previous year.
    QCOMPARE(AccountDays::startOfWeek(QDate(2024, 3, 31)), QDate(2024, 3, 25));
    QCOMPARE(AccountDays::startOfWeek(QDate(2024, 3, 25)), QDate(2024, 3, 25));
    QCOMPARE(AccountDays::startOfWeek(QDate(2025, 1, 1)), QDate(2024, 12, 30));
    QCOMPARE(AccountDays::dateParam(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // dateParam pads the year to four digits, so year 812 becomes 0812.
    QCOMPARE(AccountDays::dateParam(QDate(812, 11, 25)), QStringLiteral("0812-11-25"));
}

void TestTimeAccount::weekAcrossTheSpringChangeCoversMondayToSunday()
{
    // Of the week of 27 March only 25 and 31 March survive: 1 April and 24 March lie outside
    // Monday to Sunday, 27 March belongs to the other user, and the string row and the row with an
    // unreadable date are skipped. 31 March is the spring clock change, and its zero target does
    // not drop it.
    const QJsonArray rows{ totalRow(kUserNr, "2024-04-01"), totalRow(kUserNr, "2024-03-31", 0),
        totalRow(kOtherNr, "2024-03-27"), totalRow(kUserNr, "2024-03-25"),
        totalRow(kUserNr, "2024-03-24"), QJsonValue("kein Objekt"),
        QJsonObject{ { "user_nr", kUserNr }, { "itemdate", "gestern" } } };
    _server->script(QStringLiteral("/api/worktimetotals"), SimScript::answer(200, listBody(rows)));

    const TimeAccount::Totals week
        = blockingWait(_account->weekTotals(kUserNr, QDate(2024, 3, 27)));
    QCOMPARE(week.keys(), (QList<QDate>{ QDate(2024, 3, 25), QDate(2024, 3, 31) }));

    // The week query asks for up to 1000 rows, newest first, for this user only.
    const QUrlQuery query = _server->requestsFor(QStringLiteral("/api/worktimetotals")).at(0).query;
    QCOMPARE(query.queryItemValue("pagesize"), QStringLiteral("1000"));
    QCOMPARE(query.queryItemValue("sortfield"), QStringLiteral("itemdate"));
    QCOMPARE(query.queryItemValue("sortdirection"), QStringLiteral("desc"));
    QCOMPARE(query.queryItemValue("user_nr"), kUserNr);
    QCOMPARE(query.queryItemValue("visibility"), QStringLiteral("2"));
}

void TestTimeAccount::lookupPlan()
{
    TimeAccount::Totals totals;
    const QJsonObject monday = totalRow(kUserNr, "2024-03-25");
    const QJsonObject tuesday = totalRow(kUserNr, "2024-03-26");
    const QJsonObject saturday = totalRow(kUserNr, "2024-03-30", 0);
    totals.insert(QDate(2024, 3, 25), WorktimeTotal::fromJson(monday));
    totals.insert(QDate(2024, 3, 26), WorktimeTotal::fromJson(tuesday));
    totals.insert(QDate(2024, 3, 30), WorktimeTotal::fromJson(saturday));

    // The range is half open, so 1 April is not part of it.
    const DayLookupPlan plan = DayLookupPlan::of(QDate(2024, 3, 25), QDate(2024, 4, 1), totals);
    // Weekdays with no total row are missing: Wednesday to Friday.
    QCOMPARE(plan.missingWeekdays(),
        (QList<QDate>{ QDate(2024, 3, 27), QDate(2024, 3, 28), QDate(2024, 3, 29) }));
    // Saturday has a total row, so only Sunday counts as a weekend day here.
    QCOMPARE(plan.weekendDays(), QList<QDate>{ QDate(2024, 3, 31) });
    // Every day of the range that is not a weekend day is checked for a holiday, both days with
    // totals and missing ones.
    QCOMPARE(plan.holidayCheckDays(),
        (QList<QDate>{ QDate(2024, 3, 25), QDate(2024, 3, 26), QDate(2024, 3, 27),
            QDate(2024, 3, 28), QDate(2024, 3, 29), QDate(2024, 3, 30) }));
    const QMap<QDate, DayDetail> weekend = plan.weekendDetails();
    QCOMPARE(weekend.keys(), QList<QDate>{ QDate(2024, 3, 31) });
    // Weekend days get a prepared detail labelled frei; the plan is built from totals alone, with
    // no client.
    QCOMPARE(weekend.first().label(), QStringLiteral("frei"));
}

void TestTimeAccount::concurrentLookupsOfOneHolidayShareOneRequest()
{
    // The 300 ms delay keeps the first IsHoliday request pending while the second lookup starts.
    _server->script(kIsHoliday, holidayOn("2024-03-29", true, 300ms));
    // A blank holiday name falls back to the generic name Feiertag, and a failing half-day call
    // yields a whole holiday instead of failing the lookup.
    answer(*_server, kHolidayName, QStringLiteral("   "));
    _server->script(kHalfday, SimScript::answer(200, rpcError(QStringLiteral("kaputt"))));

    const QDate friday(2024, 3, 29);
    // Both tasks are created before either is awaited, so the second lookup finds the first one
    // still in flight.
    QCoro::Task<std::optional<Holiday>> first = _holidays->lookup(kUserNr, friday);
    QCoro::Task<std::optional<Holiday>> second = _holidays->lookup(kUserNr, friday);
    const std::optional<Holiday> a = blockingWait(std::move(first));
    const std::optional<Holiday> b = blockingWait(std::move(second));
    QVERIFY(a && b);
    QCOMPARE(a->name(), QStringLiteral("Feiertag"));
    QVERIFY(!a->half());
    QCOMPARE(b->name(), a->name());
    // One request per RPC proves the second lookup joined the first instead of asking again.
    QCOMPARE(_server->requestsFor(kIsHoliday).size(), 1);
    QCOMPARE(_server->requestsFor(kHolidayName).size(), 1);

    QCOMPARE(paramsOf(_server->requestsFor(kIsHoliday).at(0)),
        (QJsonObject{ { "user_nr", kUserNr }, { "sitemdate", "2024-03-29" } }));
    // cachedHolidays answers from the cache alone: Thursday was never looked up, so only Friday
    // comes back.
    const QMap<QDate, DayDetail> cached
        = _account->cachedHolidays(kUserNr, { friday, friday.addDays(-1) });
    QCOMPARE(cached.keys(), QList<QDate>{ friday });
    QCOMPARE(cached.first().holidayName(), QStringLiteral("Feiertag"));
    // A later lookup of the same day is served from the cache; the IsHoliday count stays at 1.
    QVERIFY(blockingWait(_holidays->lookup(kUserNr, friday)));
    QCOMPARE(_server->requestsFor(kIsHoliday).size(), 1);
}

void TestTimeAccount::nonHolidaysAreRemembered()
{
    // Only 29 March is a holiday; 28 March is answered false.
    _server->script(kIsHoliday, holidayOn("2024-03-29", true, 0ms));
    answer(*_server, kHolidayName, QStringLiteral(" Karfreitag "));
    answer(*_server, kHalfday, true);
    const QList<QDate> days{ QDate(2024, 3, 28), QDate(2024, 3, 29) };

    const QMap<QDate, Holiday> holidays = blockingWait(_account->holidays(kUserNr, days));
    QCOMPARE(holidays.keys(), QList<QDate>{ QDate(2024, 3, 29) });
    // The name is trimmed and the half-day flag adds the suffix to the label.
    QCOMPARE(holidays.first().label(), QStringLiteral("Karfreitag (halber Feiertag)"));
    // One IsHoliday request per day, two in all.
    QCOMPARE(_server->requestsFor(kIsHoliday).size(), 2);

    QCOMPARE(blockingWait(_account->holidays(kUserNr, days)).size(), 1);
    // The repeat asks nothing, so the negative answer for 28 March was remembered as well, though
    // cachedHolidays lists only actual holidays.
    QCOMPARE(_server->requestsFor(kIsHoliday).size(), 2);
    QVERIFY(_account->cachedHolidays(kUserNr, { QDate(2024, 3, 28) }).isEmpty());
}

void TestTimeAccount::failedLookupIsAskedAgain()
{
    // once makes the error answer apply to the first request only.
    _server->script(kIsHoliday, SimScript::answer(200, rpcError(QStringLiteral("weg"))).once());
    const QDate day(2024, 3, 28);
    // An RPC error surfaces as QvException rather than as a non-holiday.
    QVERIFY_THROWS_EXCEPTION(QvException, blockingWait(_holidays->lookup(kUserNr, day)));
    answer(*_server, kIsHoliday, false);
    QVERIFY(!blockingWait(_holidays->lookup(kUserNr, day)));
    // The second request proves the failure was not cached.
    QCOMPARE(_server->requestsFor(kIsHoliday).size(), 2);
}

void TestTimeAccount::unexpectedAnswerShapesGiveSafeDefaults()
{
    // Each endpoint gets JSON of the wrong shape: an object where a list is expected, a bare
    // string, a list, strings in place of a boolean or a number, and a number in place of a
    // boolean.
    _server->script(QStringLiteral("/api/worktimetotals"), SimScript::answer(200, "{\"a\":1}"));
    _server->script(QStringLiteral("/api/absencedays"), SimScript::answer(200, "\"nichts\""));
    answer(*_server, QStringLiteral("WTMonthtotalRequestGetByYearMonth"), QJsonArray{ 1 });
    answer(
        *_server, QStringLiteral("WTMonthtotalRequestHasUnaccountedTimes"), QStringLiteral("true"));
    answer(*_server, QStringLiteral("WTOvertimeAccountGetTotalHoursNotAccounted"),
        QStringLiteral("5"));
    answer(*_server, QStringLiteral("WTGetWorktimestampPairs"), QJsonObject{ { "a", 1 } });
    answer(*_server, kIsWorkday, 1);

    const QDate day(2024, 12, 2);
    // Every call must return its empty or negative default instead of throwing.
    QVERIFY(blockingWait(_account->dailyTotals(kUserNr, day, day.addDays(7))).isEmpty());
    const auto [totals, approval] = blockingWait(_account->monthWithApproval(kUserNr, 2024, 12));
    QVERIFY(totals.isEmpty());
    QVERIFY(!approval);
    QVERIFY(blockingWait(_account->absenceDays(kUserNr, day, day.addDays(7))).isEmpty());
    const MonthApproval none = blockingWait(_account->monthApproval(kUserNr, 2024, 12));
    QVERIFY(none.requestNr().isEmpty());
    QCOMPARE(none.month(), 12);
    QVERIFY(!blockingWait(_account->monthHasUnaccountedTimes(kUserNr, 2024, 12)));
    QCOMPARE(blockingWait(_account->unaccountedOvertimeHours(kUserNr)), 0.0);
    QVERIFY(blockingWait(_account->weekPairs(kUserNr, day)).isEmpty());
    // The default of true in value shows the day is present with false rather than missing.
    QCOMPARE(blockingWait(_account->workdays(kUserNr, { day })).value(day, true), false);

    // The month RPC takes user, year and month as auser_nr, ayear and amonth.
    QCOMPARE(
        paramsOf(_server->requestsFor(QStringLiteral("WTMonthtotalRequestGetByYearMonth")).at(0)),
        (QJsonObject{ { "auser_nr", kUserNr }, { "ayear", 2024 }, { "amonth", 12 } }));
    // The second totals request asks for up to 4000 rows and the absence request for up to 2000.
    QCOMPARE(_server->requestsFor(QStringLiteral("/api/worktimetotals"))
                 .at(1)
                 .query.queryItemValue("pagesize"),
        QStringLiteral("4000"));
    QCOMPARE(_server->requestsFor(QStringLiteral("/api/absencedays"))
                 .at(0)
                 .query.queryItemValue("pagesize"),
        QStringLiteral("2000"));
}

void TestTimeAccount::weekWithHolidaysAbsencesAndAMissingWeekday()
{
    // The demo company is given a clock fixed at noon on Wednesday 24 December 2025, Berlin time.
    const ManualClock clock(
        QDateTime(QDate(2025, 12, 24), QTime(12, 0), QTimeZone("Europe/Berlin")));
    QString error;
    _company = demoCompany(clock.clock(), &error);
    // demoCompany returns null and fills error when it cannot be built.
    QVERIFY2(_company, qPrintable(error));
    startServer(_company.get());
    const OrderedJsonObject staffNumber{ { QStringLiteral("persnr"), 4711 } };
    // The user identifier is looked up by staff number 4711 through the server rather than written
    // into the test.
    const QString anna
        = blockingWait(_client->rpc(QStringLiteral("GetUserByPersnr"), staffNumber)).toString();

    const QDate monday(2025, 12, 22);
    const TimeAccount::Totals totals
        = blockingWait(_account->weekTotals(anna, QDate(2025, 12, 24)));
    QVERIFY(!totals.isEmpty());
    // Every returned day must lie between Monday 22 and Sunday 28 December.
    for (const QDate day : totals.keys())
        QVERIFY2(day >= monday && day < monday.addDays(7), qPrintable(day.toString()));
    const DayLookupPlan plan = DayLookupPlan::of(monday, monday.addDays(7), totals);
    // Today is Christmas Eve: the two holidays after it have no total yet.
    QCOMPARE(plan.missingWeekdays(), (QList<QDate>{ QDate(2025, 12, 25), QDate(2025, 12, 26) }));
    QCOMPARE(plan.weekendDays(), (QList<QDate>{ QDate(2025, 12, 27), QDate(2025, 12, 28) }));

    const QMap<QDate, DayDetail> details = blockingWait(_account->dayDetails(
        anna, monday, monday.addDays(7), plan.holidayCheckDays(), plan.missingWeekdays()));
    // The workday question is asked once per missing weekday and for no other day.
    QCOMPARE(_server->requestsFor(kIsWorkday).size(), plan.missingWeekdays().size());
    // Christmas Eve has a total yet is still checked, and comes back as a half holiday.
    QCOMPARE(details.value(QDate(2025, 12, 24), DayDetail({}, {}, {})).holidayName(),
        QStringLiteral("Heiligabend (halber Feiertag)"));
    const DayDetail christmas = details.value(QDate(2025, 12, 25), DayDetail({}, {}, {}));
    QCOMPARE(christmas.holidayName(), QStringLiteral("1. Weihnachtstag"));
    // A missing weekday carries the workday answer, which for 25 December is false.
    QCOMPARE(christmas.isWorkday(), std::optional(false));
    QCOMPARE(details.value(QDate(2025, 12, 26), DayDetail({}, {}, {})).label(),
        QStringLiteral("2. Weihnachtstag"));

    // A second look at the week asks no holiday question again.
    const qsizetype holidayQuestions = _server->requestsFor(kIsHoliday).size();
    blockingWait(_account->dayDetails(
        anna, monday, monday.addDays(7), plan.holidayCheckDays(), plan.missingWeekdays()));
    QCOMPARE(_server->requestsFor(kIsHoliday).size(), holidayQuestions);
}

void TestTimeAccount::decemberWithHolidaysAbsencesAndOctoberApproval()
{
    const ManualClock clock(
        QDateTime(QDate(2025, 12, 24), QTime(12, 0), QTimeZone("Europe/Berlin")));
    QString error;
    _company = demoCompany(clock.clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    startServer(_company.get());
    const OrderedJsonObject staffNumber{ { QStringLiteral("persnr"), 4711 } };
    const QString anna
        = blockingWait(_client->rpc(QStringLiteral("GetUserByPersnr"), staffNumber)).toString();

    // December has no approval, so the second value is empty.
    const auto [december, none] = blockingWait(_account->monthWithApproval(anna, 2025, 12));
    QVERIFY(!december.isEmpty());
    // The totals returned for the month stay inside December.
    QCOMPARE(december.firstKey().month(), 12);
    QCOMPARE(december.lastKey().month(), 12);
    QVERIFY(!none);
    // The end 1 January 2026 is exclusive, so the plan covers 1 to 31 December.
    const DayLookupPlan plan = DayLookupPlan::of(QDate(2025, 12, 1), QDate(2026, 1, 1), december);
    const QMap<QDate, DayDetail> details = blockingWait(_account->dayDetails(anna,
        QDate(2025, 12, 1), QDate(2026, 1, 1), plan.holidayCheckDays(), plan.missingWeekdays()));
    QStringList holidays;
    QStringList absences;
    // details is keyed by date, so both lists come out in date order.
    for (auto it = details.cbegin(); it != details.cend(); ++it) {
        if (!it->holidayName().isEmpty())
            holidays.append(QStringLiteral("%1 %2").arg(it.key().day()).arg(it->holidayName()));
        if (it->absence())
            absences.append(it->label());
    }
    QCOMPARE(absences, (QStringList{ "Urlaub", "Urlaub", "Urlaub", "Krank" }));
    // Every weekday after today lacks a total: the two Christmas holidays and 29 to 31 December.
    QCOMPARE(plan.missingWeekdays(),
        (QList<QDate>{ QDate(2025, 12, 25), QDate(2025, 12, 26), QDate(2025, 12, 29),
            QDate(2025, 12, 30), QDate(2025, 12, 31) }));
    // 30 December is a missing weekday that is still a workday.
    QCOMPARE(
        details.value(QDate(2025, 12, 30), DayDetail({}, {}, {})).isWorkday(), std::optional(true));
    // The half holidays on 24 and 31 December carry the suffix in holidayName itself.
    QCOMPARE(holidays,
        (QStringList{ "24 Heiligabend (halber Feiertag)", "25 1. Weihnachtstag",
            "26 2. Weihnachtstag", "31 Silvester (halber Feiertag)" }));

    // October has an approval, in the approved state and for month 10.
    const auto [october, approval] = blockingWait(_account->monthWithApproval(anna, 2025, 10));
    QVERIFY(approval);
    QCOMPARE(approval->state(), MonthApprovalState::approved);
    QCOMPARE(approval->month(), 10);
}

QTEST_GUILESS_MAIN(TestTimeAccount)
#include "tst_time_account.moc"
