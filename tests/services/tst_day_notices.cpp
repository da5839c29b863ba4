/*
 * Tests the texts a DayNotice builds from three possibly unknown answers (holiday, working day,
 * work allowed on holidays), and how DayNotices and HolidayCache fetch those answers over a
 * QvApiClient and keep them. startServer() rebuilds server, client, cache and notices, either with
 * scripted answers only or backed by a SimBackend such as the demo company. The caching tests
 * count the requests the server saw per RPC to tell a kept answer from a new question.
 */
#include "api/qv_api_client.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "services/day_notices.h"
#include "services/holiday_cache.h"
#include "util/blocking_wait.h"

#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <chrono>
#include <memory>

using namespace PunchTestSupport;
using namespace std::chrono_literals;

// Lets data rows and QFETCH carry optional answers and an optional holiday.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<Holiday>)

namespace {

const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");
const QString kIsWorkday = QStringLiteral("WTWorktimemodelIsWorkday");
const QString kCanWork = QStringLiteral("WTWorkmodelCheckCanWorkOnHolidays");
// Starts with a space because it is appended directly after the holiday sentence.
const QString kForbidden
    = QStringLiteral(" Laut Arbeitszeitmodell soll an Feiertagen nicht gearbeitet werden.");

} // namespace

class TestDayNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void failedHolidayRuleQuestionKeepsTheHoliday();
    void unknownWorkdayIsAskedAgain();
    void answersAreKeptUntilTheDateChanges();
    void holidaysOfTheDemoCompany();

private:
    void startServer(SimBackend *backend);

    // The server is given this backend as a raw pointer, so cleanup() destroys the server before
    // it.
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<HolidayCache> _holidays;
    std::unique_ptr<DayNotices> _notices;
};

// No backend: only the scripted login and each test's own answers reply.
void TestDayNotices::init()
{
    startServer(nullptr);
    scriptLogin(*_server);
}

void TestDayNotices::cleanup()
{
    // The client is disposed and pending events processed before the objects go, with notices and
    // cache before the client they refer to.
    _client->dispose();
    QCoreApplication::processEvents();
    _notices.reset();
    _holidays.reset();
    _client.reset();
    _server.reset();
    _company.reset();
}

// Drops the objects that refer to the old client before the server is replaced, then builds
// client, cache and notices anew on the new server; holidaysOfTheDemoCompany calls it a second
// time after init().
void TestDayNotices::startServer(SimBackend *backend)
{
    _notices.reset();
    _holidays.reset();
    _client.reset();
    _server = std::make_unique<SimHttpServer>(backend);
    QVERIFY(_server->listen() != 0);
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword());
    _client = std::make_unique<QvApiClient>([this] { return _settings; });
    _holidays = std::make_unique<HolidayCache>(*_client);
    // DayNotices asks through the client and keeps holiday answers in the cache.
    _notices = std::make_unique<DayNotices>(*_client, *_holidays);
}

// Holiday(name, true) is a half holiday. A holiday gives its sentence whether the working-day
// answer is false or unknown; a half holiday where work is not allowed adds kForbidden; no holiday
// and no working day give the working-time-model sentence; a working day or nothing known gives no
// text.
void TestDayNotices::texts_data()
{
    QTest::addColumn<std::optional<Holiday>>("holiday");
    QTest::addColumn<std::optional<bool>>("isWorkday");
    QTest::addColumn<std::optional<bool>>("canWork");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("onDate");

    const Holiday easter(QStringLiteral("Ostermontag"), false);
    const Holiday eve(QStringLiteral("Heiligabend"), true);
    // Empty: the answer is unknown.
    const std::optional<bool> unknown;
    QTest::newRow("holiday") << std::optional(easter) << std::optional(false) << std::optional(true)
                             << "Heute ist ein Feiertag: Ostermontag."
                             << "01.04.2024 ist ein Feiertag: Ostermontag.";
    QTest::newRow("half holiday, no work allowed")
        << std::optional(eve) << std::optional(true) << std::optional(false)
        << "Heute ist ein halber Feiertag: Heiligabend." + kForbidden
        << "01.04.2024 ist ein halber Feiertag: Heiligabend." + kForbidden;
    QTest::newRow("holiday, rule unknown")
        << std::optional(easter) << unknown << unknown << "Heute ist ein Feiertag: Ostermontag."
        << "01.04.2024 ist ein Feiertag: Ostermontag.";
    QTest::newRow("no working day") << std::optional<Holiday>() << std::optional(false) << unknown
                                    << "Heute ist laut Arbeitszeitmodell kein Arbeitstag."
                                    << "Laut Arbeitszeitmodell ist der 01.04.2024 kein Arbeitstag.";
    QTest::newRow("working day") << std::optional<Holiday>() << std::optional(true) << unknown
                                 << QString() << QString();
    QTest::newRow("nothing known")
        << std::optional<Holiday>() << unknown << unknown << QString() << QString();
}

void TestDayNotices::texts()
{
    QFETCH(std::optional<Holiday>, holiday);
    QFETCH(std::optional<bool>, isWorkday);
    QFETCH(std::optional<bool>, canWork);
    QFETCH(QString, today);
    QFETCH(QString, onDate);

    // Built directly, without asking the server.
    const DayNotice notice(holiday, isWorkday, canWork);
    QCOMPARE(notice.forToday().value_or(QString()), today);
    // An empty expected text means no value at all, not an empty string.
    QCOMPARE(notice.forToday().has_value(), !today.isEmpty());
    // forDate writes the date as dd.MM.yyyy and words the sentence differently from forToday.
    QCOMPARE(notice.forDate(QDate(2024, 4, 1)).value_or(QString()), onDate);
}

// The question whether work is allowed on holidays fails with an RPC error; the notice keeps the
// holiday sentence and leaves canWorkOnHolidays() unknown.
void TestDayNotices::failedHolidayRuleQuestionKeepsTheHoliday()
{
    answer(*_server, QStringLiteral("WTHolidayCalendarCheckIsHoliday"), true);
    answer(
        *_server, QStringLiteral("WTHolidayCalendarGetHolidayname"), QStringLiteral("Ostermontag"));
    answer(*_server, QStringLiteral("WTHolidayCalendarGetHalfday"), false);
    answer(*_server, kIsWorkday, false);
    _server->script(kCanWork, SimScript::answer(200, rpcError(QStringLiteral("nicht erlaubt"))));

    const DayNotice notice = blockingWait(_notices->dayNotice(kUserNr, QDate(2024, 4, 1)));
    QCOMPARE(
        notice.forToday(), std::optional(QStringLiteral("Heute ist ein Feiertag: Ostermontag.")));
    QCOMPARE(notice.canWorkOnHolidays(), std::nullopt);
    // The question goes out with the employee and the date as ISO text under sitemdate.
    QCOMPARE(paramsOf(_server->requestsFor(kCanWork).at(0)),
        (QJsonObject{ { "user_nr", kUserNr }, { "sitemdate", "2024-04-01" } }));
}

// A working-day answer given as text where a boolean is expected leaves the day unknown and is
// asked again at the next call, while a proper answer and the holiday answer are kept.
void TestDayNotices::unknownWorkdayIsAskedAgain()
{
    answer(*_server, QStringLiteral("WTHolidayCalendarCheckIsHoliday"), false);
    // The text answer serves the first two requests; the boolean scripted further down answers the
    // third.
    _server->script(kIsWorkday, SimScript::answer(200, rpcResult(QStringLiteral("ja"))).only(2));
    const QDate day(2024, 4, 2);

    // Unknown working day and no holiday give no notice.
    QCOMPARE(blockingWait(_notices->dayNotice(kUserNr, day)).forToday(), std::nullopt);
    blockingWait(_notices->dayNotice(kUserNr, day));
    QCOMPARE(_server->requestsFor(kIsWorkday).size(), 2);

    answer(*_server, kIsWorkday, true);
    blockingWait(_notices->dayNotice(kUserNr, day));
    blockingWait(_notices->dayNotice(kUserNr, day));
    // Four calls sent three working-day questions: two for the unknown answers and one whose
    // answer is then kept.
    QCOMPARE(_server->requestsFor(kIsWorkday).size(), 3);
    // The holiday answer from the first call serves all four.
    QCOMPARE(_server->requestsFor(QStringLiteral("WTHolidayCalendarCheckIsHoliday")).size(), 1);
}

// Uses its own cache and notices on a clock at 23:59 in Berlin on the holiday, so two minutes
// later the date has changed.
void TestDayNotices::answersAreKeptUntilTheDateChanges()
{
    const QString isHoliday = QStringLiteral("WTHolidayCalendarCheckIsHoliday");
    answer(*_server, isHoliday, true);
    answer(
        *_server, QStringLiteral("WTHolidayCalendarGetHolidayname"), QStringLiteral("Ostermontag"));
    answer(*_server, QStringLiteral("WTHolidayCalendarGetHalfday"), false);
    answer(*_server, kIsWorkday, false);
    answer(*_server, kCanWork, true);
    ManualClock clock(QDateTime(QDate(2024, 4, 1), QTime(23, 59), QTimeZone("Europe/Berlin")));
    // Both get the same clock, so both see the change of date.
    HolidayCache holidays(*_client, clock.clock());
    DayNotices notices(*_client, holidays, clock.clock());
    const QDate easter(2024, 4, 1);
    const QString text = QStringLiteral("01.04.2024 ist ein Feiertag: Ostermontag.");

    QCOMPARE(blockingWait(notices.dayNotice(kUserNr, easter)).forDate(easter), std::optional(text));
    // The second call is answered from what was kept: one request per RPC so far.
    QCOMPARE(blockingWait(notices.dayNotice(kUserNr, easter)).forDate(easter), std::optional(text));
    QCOMPARE(_server->requestsFor(kIsWorkday).size(), 1);
    QCOMPARE(_server->requestsFor(isHoliday).size(), 1);
    // known() holds a value while the cache has an answer for that employee and day.
    QVERIFY(holidays.known(kUserNr, easter));

    // Past midnight the answers of the day before are gone, also for that same day.
    clock.advance(2min);
    QCOMPARE(holidays.known(kUserNr, easter), std::nullopt);
    // The day is asked again and its answers are kept once more.
    QCOMPARE(blockingWait(notices.dayNotice(kUserNr, easter)).forDate(easter), std::optional(text));
    QCOMPARE(_server->requestsFor(kIsWorkday).size(), 2);
    QCOMPARE(_server->requestsFor(isHoliday).size(), 2);
    QVERIFY(holidays.known(kUserNr, easter));
    blockingWait(notices.dayNotice(kUserNr, easter));
    // The next call is answered from the cache again.
    QCOMPARE(_server->requestsFor(kIsWorkday).size(), 2);
}

// With the demo company's data at 09:00 on 2025-12-24 in Berlin: office employee 4711 gets a half
// holiday with kForbidden, bakery employee 1001 gets the holiday sentence for 25.12.2025 without
// it, a day off in the model gets the no-working-day sentence, and an ordinary working day gets
// none.
void TestDayNotices::holidaysOfTheDemoCompany()
{
    const ManualClock clock(
        QDateTime(QDate(2025, 12, 24), QTime(9, 0), QTimeZone("Europe/Berlin")));
    QString error;
    // On failure the null result comes with a message in error, which QVERIFY2 prints.
    _company = demoCompany(clock.clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    // Replaces the scripted server from init() with one answered by the demo company.
    startServer(_company.get());
    // Looks up the user number for a staff number through the GetUserByPersnr RPC.
    const auto userOf = [this](int persnr) {
        const OrderedJsonObject staffNumber{ { QStringLiteral("persnr"), persnr } };
        return blockingWait(_client->rpc(QStringLiteral("GetUserByPersnr"), staffNumber))
            .toString();
    };
    const QString anna = userOf(4711); // office hours: no work on holidays
    const QString baker = userOf(1001); // bakery: works on holidays

    QCOMPARE(blockingWait(_notices->dayNotice(anna, QDate(2025, 12, 24))).forToday(),
        std::optional(QStringLiteral("Heute ist ein halber Feiertag: Heiligabend.") + kForbidden));
    QCOMPARE(
        blockingWait(_notices->dayNotice(baker, QDate(2025, 12, 25))).forDate(QDate(2025, 12, 25)),
        std::optional(QStringLiteral("25.12.2025 ist ein Feiertag: 1. Weihnachtstag.")));
    QCOMPARE(
        blockingWait(_notices->dayNotice(anna, QDate(2025, 12, 27))).forDate(QDate(2025, 12, 27)),
        std::optional(
            QStringLiteral("Laut Arbeitszeitmodell ist der 27.12.2025 kein Arbeitstag.")));
    // An ordinary working day before the holiday gives no text.
    QCOMPARE(blockingWait(_notices->dayNotice(anna, QDate(2025, 12, 23))).forToday(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestDayNotices)
#include "tst_day_notices.moc"
