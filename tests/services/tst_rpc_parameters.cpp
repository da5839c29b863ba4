/*
 * Compares the exact JSON-RPC request body of every server method the terminal calls with a body
 * built byte for byte. init scripts every method from answers() with a result that lets the
 * calling operation go on, so one operation can reach requests that come after earlier ones. Each
 * data row names the operation that sends the method, the method and the expected envelope. The
 * test runs the operation through _run and compares the single recorded body for that method. The
 * envelope id counts the requests of one operation, starting again at 1 for each row because init
 * builds a fresh client.
 */
#include "api/qv_api_client.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "services/corrections.h"
#include "services/day_notices.h"
#include "services/employee_directory.h"
#include "services/employee_photo_service.h"
#include "services/holiday_cache.h"
#include "services/photo_cache.h"
#include "services/punch_service.h"
#include "services/time_account.h"
#include "services/workplace_service.h"
#include "util/blocking_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// The user number the identify step answers with; the same text appears literally in the expected
// bodies.
const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");
// Stamp time for the bookings and hasStampAt; it reappears in the stamp fragment of the bodies.
const QString kStamp = QStringLiteral("2024-03-20T07:05:09");
// The day for every day-based call; it appears as the date in sitemdate, sItemdate and the
// past-entry times.
const QDate kDay(2024, 3, 19);
// The fixed time of the manual clock that PunchService and Corrections are given.
const QDateTime kNow(QDate(2024, 3, 20), QTime(10, 0));

/// Every method the terminal calls, with an answer that lets the operation go on to its
/// next request.
const QList<std::pair<QString, QJsonValue>> &answers()
{
    // A function-local static, built on first use and shared by every row.
    static const QList<std::pair<QString, QJsonValue>> all = {
        { "GetUserByPersnr", kUserNr },
        { "GetUsername", QJsonObject{ { "firstname", "Anna" } } },
        { "WTGetUserStatus", QJsonObject{ { "presencestate", 1 } } },
        { "WTPunchIn", true },
        { "WTPunchOut", true },
        { "WTPunchBreak", true },
        { "WTGetActiveWorktimestamp", QJsonObject{ { "workplace_nr", "{place}" } } },
        { "WTWorktimestampSetWorkplace", true },
        { "SearchUser", QJsonArray() },
        { "GetActiveTimestamps", QJsonArray() },
        { "WTGetWorktimestampPairs", QJsonArray() },
        { "WTMonthtotalRequestGetByYearMonth", QJsonValue::Null },
        { "WTMonthtotalRequestHasUnaccountedTimes", false },
        { "WTOvertimeAccountGetTotalHoursNotAccounted", 0 },
        { "WTWorktimemodelIsWorkday", true },
        { "WTHolidayCalendarCheckIsHoliday", true },
        { "WTHolidayCalendarGetHolidayname", "Josefstag" },
        { "WTHolidayCalendarGetHalfday", false },
        { "WTWorkmodelCheckCanWorkOnHolidays", true },
        { "WTWorktimestampPairFinalizeTilltime", true },
        { "WTWorktimeTotalCalculateAndAdd", true },
        { "WTStampAddFull", true },
        { "WTWorktimeConfirmWorktimes", true },
        { "UserGetPhoto", "" },
    };
    return all;
}

// Concatenates the envelope in the order jsonrpc, method, params, id with no spaces. params is
// inserted as given, so the expected text must itself be compact JSON with members in server
// order.
QByteArray envelope(const char *method, const QByteArray &params, int id)
{
    return QByteArray(R"({"jsonrpc":"2.0","method":")") + method + R"(","params":)" + params
        + R"(,"id":)" + QByteArray::number(id) + '}';
}

} // namespace

/// The request bodies exactly as the server receives them: the server binds the parameters
/// of a method in the order it lists them, so a member out of place is a wrong booking.
class TestRpcParameters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void bodiesCarryTheParametersInServerOrder_data();
    void bodiesCarryTheParametersInServerOrder();

private:
    /// Runs the terminal operation named `operation`; true when it came to its end.
    QCoro::Task<bool> _run(QString operation);

    // Starts at kNow and is shared by PunchService and Corrections, so both see the same current
    // time.
    ManualClock _clock{ kNow };
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    // The photo cache writes into this temporary directory, which is removed when it is reset
    // after the cache.
    std::unique_ptr<QTemporaryDir> _photoFolder;
    std::unique_ptr<PhotoCache> _photoCache;
    std::unique_ptr<PunchService> _punch;
    std::unique_ptr<WorkplaceService> _workplaces;
    std::unique_ptr<EmployeeDirectory> _employees;
    std::unique_ptr<Corrections> _corrections;
    std::unique_ptr<HolidayCache> _holidays;
    std::unique_ptr<TimeAccount> _account;
    std::unique_ptr<DayNotices> _notices;
    std::unique_ptr<EmployeePhotoService> _photos;
};

void TestRpcParameters::init()
{
    _server = std::make_unique<SimHttpServer>(nullptr);
    QVERIFY(_server->listen() != 0);
    scriptLogin(*_server);
    // Each method from answers() is scripted before any service is built, so every row runs
    // against the full set of answers.
    for (const auto &[method, result] : answers())
        answer(*_server, method, result);
    // The time zone and workplace set here are the sTimezone and workplace_nr values in the
    // expected bodies.
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword())
                    .withTimezone(QStringLiteral("Europe/Berlin"))
                    .withWorkplaceNr(QStringLiteral("{place}"));
    // One lambda for every consumer; it reads _settings on each call rather than copying it now.
    const auto settings = [this] { return _settings; };
    _client = std::make_unique<QvApiClient>(settings);
    _photoFolder = std::make_unique<QTemporaryDir>();
    _photoCache = std::make_unique<PhotoCache>(_photoFolder->path());
    _punch = std::make_unique<PunchService>(*_client, settings, _clock.clock());
    _workplaces = std::make_unique<WorkplaceService>(*_client);
    _employees = std::make_unique<EmployeeDirectory>(*_client);
    _corrections = std::make_unique<Corrections>(*_client, settings, _clock.clock());
    _holidays = std::make_unique<HolidayCache>(*_client);
    // TimeAccount and DayNotices share the one HolidayCache by reference, so it must outlive both.
    _account = std::make_unique<TimeAccount>(*_client, *_holidays);
    _notices = std::make_unique<DayNotices>(*_client, *_holidays);
    _photos = std::make_unique<EmployeePhotoService>(*_client, *_photoCache);
}

void TestRpcParameters::cleanup()
{
    // Ends lookups still running on the client and lets their coroutines finish before the objects
    // they use are destroyed.
    _client->dispose();
    QCoreApplication::processEvents();
    // Users go before what they hold: the photo service before the cache, the cache before its
    // folder, and every service before the client.
    _photos.reset();
    _notices.reset();
    _account.reset();
    _holidays.reset();
    _corrections.reset();
    _punch.reset();
    _photoCache.reset();
    _photoFolder.reset();
    _client.reset();
    _server.reset();
}

QCoro::Task<bool> TestRpcParameters::_run(QString operation)
{
    // Every argument is a named local: no temporary is built inside a co_await expression.
    const QJsonObject runningStamp{ { "user_nr", kUserNr },
        { "workplace_nr", "{11111111-1111-1111-1111-111111111111}" },
        { "activeworktimestamp_nr", "{stamp}" } };
    // The all-ones workplace with a running stamp makes activeWorkplaceNr ask
    // WTGetActiveWorktimestamp for that stamp.
    const UserStatus status = UserStatus::fromJson(runningStamp);
    // An open pair with only a fromtime, the case finalizeOpenPair closes.
    const QJsonObject openPair{ { "worktimestamp_pair_nr", "{pair}" }, { "user_nr", kUserNr },
        { "itemdate", "2024-03-19T00:00:00" }, { "fromtime", "2024-03-19T08:00:00" } };
    const WorktimestampPair pair = WorktimestampPair::fromJson(openPair);
    // The closing time 17:05 becomes sTilltime with seconds :00.
    const QDateTime end(kDay, QTime(17, 5));
    const QList<QDate> days{ kDay };
    // Day, from, till, break from and break till: 8h, 16h30, 12h and 12h30 become sFromTime 08:00,
    // sTillTime 16:30, sBreakFrom 12:00 and sBreakTill 12:30 on kDay.
    const PastEntry entry{ kDay, 8h, 16h + 30min, 12h, 12h + 30min };
    const QString stampNr = QStringLiteral("{stamp}");
    const QString workplaceNr = QStringLiteral("{place}");

    // Each branch awaits one service call and ignores its result. An unknown operation name
    // returns false, so a misspelt row fails the QVERIFY instead of passing with no request.
    if (operation == u"identify")
        co_await _punch->identifyByStaffNumber(4711);
    else if (operation == u"status")
        co_await _punch->loadStatus(kUserNr);
    else if (operation == u"come")
        co_await _punch->punchIn(kUserNr, kStamp);
    else if (operation == u"leave")
        co_await _punch->punchOut(kUserNr, kStamp);
    else if (operation == u"pause")
        co_await _punch->toggleBreak(kUserNr, kStamp);
    else if (operation == u"activeWorkplace")
        co_await _workplaces->activeWorkplaceNr(status);
    else if (operation == u"setWorkplace")
        co_await _workplaces->setWorkplace(stampNr, workplaceNr);
    else if (operation == u"search")
        co_await _employees->searchEmployees(EmployeeVisibility::workgroup, true);
    else if (operation == u"presenceBoard")
        co_await _employees->presenceBoard();
    else if (operation == u"hasStampAt")
        co_await _punch->hasStampAt(kUserNr, kStamp);
    else if (operation == u"weekPairs")
        co_await _account->weekPairs(kUserNr, kDay);
    else if (operation == u"bookedOn")
        co_await _corrections->bookedOn(kUserNr, kDay);
    else if (operation == u"monthApproval")
        co_await _account->monthApproval(kUserNr, 2024, 2);
    else if (operation == u"unaccountedTimes")
        co_await _account->monthHasUnaccountedTimes(kUserNr, 2024, 2);
    else if (operation == u"overtime")
        co_await _account->unaccountedOvertimeHours(kUserNr);
    else if (operation == u"workdays")
        co_await _account->workdays(kUserNr, days);
    else if (operation == u"holiday")
        co_await _holidays->lookup(kUserNr, kDay);
    else if (operation == u"dayNotice")
        co_await _notices->dayNotice(kUserNr, kDay);
    else if (operation == u"finalize")
        co_await _corrections->finalizeOpenPair(kUserNr, pair, end);
    else if (operation == u"pastEntry")
        co_await _corrections->addPastEntry(kUserNr, entry);
    else if (operation == u"confirmMonth")
        co_await _corrections->confirmMonth(kUserNr, 2024, 2);
    else if (operation == u"photo")
        co_await _photos->employeePhoto(kUserNr);
    else
        co_return false;
    co_return true;
}

// Expected bodies are put together from shared fragments so each member's spelling and position
// are stated once.
void TestRpcParameters::bodiesCarryTheParametersInServerOrder_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");

    // The user member without braces or commas; each use adds its own.
    const QByteArray user = R"("user_nr":"{0A1B2C3D-0000-4000-8000-000000004711}")";
    // Ends in a comma because the three bookings put the stamp members before user_nr.
    const QByteArray stamp = R"("sStamptime":"2024-03-20T07:05:09","sTimezone":"Europe/Berlin",)";
    // The user and day members shared by the workday, holiday and day-notice calls.
    const QByteArray day = user + R"(,"sitemdate":"2024-03-19")";
    // hasStampAt, weekPairs and bookedOn all send this same body, with the user wrapped in
    // aparamsObj.
    const QByteArray pairs
        = envelope("WTGetWorktimestampPairs", "{\"aparamsObj\":{" + user + "}}", 1);

    QTest::newRow("GetUserByPersnr")
        << "identify"
        << "GetUserByPersnr" << envelope("GetUserByPersnr", R"({"persnr":4711})", 1);
    // The second request of identify, after GetUserByPersnr with id 1.
    QTest::newRow("GetUsername") << "identify"
                                 << "GetUsername" << envelope("GetUsername", "{" + user + "}", 2);
    QTest::newRow("WTGetUserStatus")
        << "status"
        << "WTGetUserStatus" << envelope("WTGetUserStatus", "{" + user + "}", 1);
    // No stamp mode is set in these settings, and the body carries stampmode 0; the workplace
    // comes from withWorkplaceNr.
    QTest::newRow("WTPunchIn")
        << "come"
        << "WTPunchIn"
        << envelope("WTPunchIn",
               "{" + stamp + user
                   + R"(,"stampmode":0,"newworkplace_nr":"{place}","ForcePunchIn":false,)"
                     R"("stampdevice":2})",
               1);
    QTest::newRow("WTPunchOut") << "leave"
                                << "WTPunchOut"
                                << envelope("WTPunchOut",
                                       "{" + stamp + user + R"(,"stampmode":0,"stampdevice":2})",
                                       1);
    QTest::newRow("WTPunchBreak") << "pause"
                                  << "WTPunchBreak"
                                  << envelope("WTPunchBreak",
                                         "{" + stamp + user + R"(,"stampdevice":2})", 1);
    QTest::newRow("WTGetActiveWorktimestamp")
        << "activeWorkplace"
        << "WTGetActiveWorktimestamp"
        << envelope(
               "WTGetActiveWorktimestamp", "{" + user + R"(,"worktimestamp_nr":"{stamp}"})", 1);
    QTest::newRow("WTWorktimestampSetWorkplace")
        << "setWorkplace"
        << "WTWorktimestampSetWorkplace"
        << envelope("WTWorktimestampSetWorkplace",
               R"({"worktimestamp_nr":"{stamp}","workplace_nr":"{place}"})", 1);
    // A visibility of 1 is what searchEmployees sends for EmployeeVisibility::workgroup.
    QTest::newRow("SearchUser")
        << "search"
        << "SearchUser"
        << envelope("SearchUser",
               R"({"name":"","numberOfUsers":500,"avisibility":1,"isWorktime":true})", 1);
    QTest::newRow("GetActiveTimestamps")
        << "presenceBoard"
        << "GetActiveTimestamps"
        << envelope("GetActiveTimestamps",
               R"({"iVisibility":2,"sortfield":"lastname","sortdirection":"asc","username":"",)"
               R"("activetimestamponly":true,"count":500})",
               1);
    QTest::newRow("WTGetWorktimestampPairs for the queue") << "hasStampAt"
                                                           << "WTGetWorktimestampPairs" << pairs;
    QTest::newRow("WTGetWorktimestampPairs for the week") << "weekPairs"
                                                          << "WTGetWorktimestampPairs" << pairs;
    QTest::newRow("WTGetWorktimestampPairs for a past entry") << "bookedOn"
                                                              << "WTGetWorktimestampPairs" << pairs;
    // This method uses auser_nr, ayear and amonth, and the user is written out in full instead of
    // using the user fragment.
    QTest::newRow("WTMonthtotalRequestGetByYearMonth")
        << "monthApproval"
        << "WTMonthtotalRequestGetByYearMonth"
        << envelope("WTMonthtotalRequestGetByYearMonth",
               R"({"auser_nr":"{0A1B2C3D-0000-4000-8000-000000004711}","ayear":2024,"amonth":2})",
               1);
    QTest::newRow("WTMonthtotalRequestHasUnaccountedTimes")
        << "unaccountedTimes"
        << "WTMonthtotalRequestHasUnaccountedTimes"
        << envelope("WTMonthtotalRequestHasUnaccountedTimes",
               "{" + user + R"(,"year":2024,"month":2})", 1);
    QTest::newRow("WTOvertimeAccountGetTotalHoursNotAccounted")
        << "overtime"
        << "WTOvertimeAccountGetTotalHoursNotAccounted"
        << envelope("WTOvertimeAccountGetTotalHoursNotAccounted", "{" + user + "}", 1);
    QTest::newRow("WTWorktimemodelIsWorkday for the account")
        << "workdays"
        << "WTWorktimemodelIsWorkday" << envelope("WTWorktimemodelIsWorkday", "{" + day + "}", 1);
    // lookup sends three requests in this order, with ids 1, 2 and 3.
    QTest::newRow("WTHolidayCalendarCheckIsHoliday")
        << "holiday"
        << "WTHolidayCalendarCheckIsHoliday"
        << envelope("WTHolidayCalendarCheckIsHoliday", "{" + day + "}", 1);
    QTest::newRow("WTHolidayCalendarGetHolidayname")
        << "holiday"
        << "WTHolidayCalendarGetHolidayname"
        << envelope("WTHolidayCalendarGetHolidayname", "{" + day + "}", 2);
    QTest::newRow("WTHolidayCalendarGetHalfday")
        << "holiday"
        << "WTHolidayCalendarGetHalfday"
        << envelope("WTHolidayCalendarGetHalfday", "{" + day + "}", 3);
    // Ids 4 and 5 show three earlier requests in the same dayNotice operation before these two.
    QTest::newRow("WTWorktimemodelIsWorkday for a day notice")
        << "dayNotice"
        << "WTWorktimemodelIsWorkday" << envelope("WTWorktimemodelIsWorkday", "{" + day + "}", 4);
    QTest::newRow("WTWorkmodelCheckCanWorkOnHolidays")
        << "dayNotice"
        << "WTWorkmodelCheckCanWorkOnHolidays"
        << envelope("WTWorkmodelCheckCanWorkOnHolidays", "{" + day + "}", 5);
    // finalizeOpenPair first closes the pair as id 1 with a fixed comment, then recalculates the
    // day as id 2.
    QTest::newRow("WTWorktimestampPairFinalizeTilltime")
        << "finalize"
        << "WTWorktimestampPairFinalizeTilltime"
        << envelope("WTWorktimestampPairFinalizeTilltime",
               R"({"worktimestamp_pair_nr":"{pair}","sTilltime":"2024-03-19T17:05:00",)"
               R"("comment":"Am Terminal nachgetragen"})",
               1);
    QTest::newRow("WTWorktimeTotalCalculateAndAdd")
        << "finalize"
        << "WTWorktimeTotalCalculateAndAdd"
        << envelope(
               "WTWorktimeTotalCalculateAndAdd", "{" + user + R"(,"sItemdate":"2024-03-19"})", 2);
    QTest::newRow("WTStampAddFull")
        << "pastEntry"
        << "WTStampAddFull"
        << envelope("WTStampAddFull",
               "{" + user
                   + R"(,"sFromTime":"2024-03-19T08:00:00","sTillTime":"2024-03-19T16:30:00",)"
                     R"("sBreakFrom":"2024-03-19T12:00:00","sBreakTill":"2024-03-19T12:30:00",)"
                     R"("sTimezone":"Europe/Berlin","workplace_nr":"{place}","stampmode":0,)"
                     R"("comment":"Am Terminal nachgetragen","stampdevice":2})",
               1);
    QTest::newRow("WTWorktimeConfirmWorktimes")
        << "confirmMonth"
        << "WTWorktimeConfirmWorktimes"
        << envelope("WTWorktimeConfirmWorktimes", "{" + user + R"(,"year":2024,"month":2})", 1);
    QTest::newRow("UserGetPhoto") << "photo"
                                  << "UserGetPhoto"
                                  << envelope(
                                         "UserGetPhoto", "{" + user + R"(,"thumbnail":false})", 1);
}

// The operation must come to its end, send the method exactly once, and send that body byte for
// byte.
void TestRpcParameters::bodiesCarryTheParametersInServerOrder()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(QByteArray, body);

    QVERIFY(blockingWait(_run(operation)));
    const QList<SimRequest> calls = _server->requestsFor(method);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).body, body);
}

// Runs without a GUI; the moc include serves the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestRpcParameters)
#include "tst_rpc_parameters.moc"
