/*
 * Tests the punch, workplace, employee-directory and account-rights services against a
 * SimHttpServer that answers scripted JSON-RPC and REST calls and records every request it gets.
 * init starts a server with no backend and scripts the login. Each test then scripts the methods
 * it needs, runs one service coroutine to its end with blockingWait, and checks the result, the
 * QvException kind and message, or the parameters the server recorded. The last two tests restart
 * the server on a CompanyBackend from demoCompany, so bookings change state that later calls read
 * back. Every service shares one QvApiClient, and the settings lambdas return _settings by value;
 * tests that change _settings after construction rely on those lambdas being read again.
 */
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "company/company_backend.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "services/account_rights.h"
#include "services/employee_directory.h"
#include "services/punch_service.h"
#include "services/workplace_service.h"
#include "util/blocking_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// The user number that GetUserByPersnr answers for staff number 4711 in the scripted tests.
const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");
// A second employee's number, used to show that only the terminal's own account is dropped from
// lists and that stamps of other users are not counted.
const QString kOtherNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000001001}");

// The GetUsername answer for kUserNr. The login name is a parameter so the service-account test
// can make it match the configured service user.
QJsonObject employeeJson(const QString &loginName = QStringLiteral("amueller"))
{
    // Staff number 4711 here matches the number the tests identify with, and the log label is
    // built from username and persnr.
    return { { "username", "Anna Müller" }, { "firstname", "Anna" }, { "lastname", "Müller" },
        { "persnr", 4711 }, { "loginname", loginName } };
}

// The WTGetUserStatus answer; the default presence 1 is read back as PresenceState::present.
QJsonObject statusJson(int presence = 1)
{
    return { { "user_nr", kUserNr }, { "presencestate", presence } };
}

// Waits for the task and returns the QvException it threw, or nullopt when it finished normally;
// any other exception type leaves this helper and fails the test.
template <typename T>
std::optional<QvException> failureOf(QCoro::Task<T> task)
{
    try {
        blockingWait(std::move(task));
    } catch (const QvException &error) {
        return error;
    }
    return std::nullopt;
}

// A 200 answer that the simulated server holds back for the given delay, so a test can decide
// which of two concurrent requests is answered first.
SimScript delayedAnswer(const QByteArray &body, std::chrono::milliseconds delay)
{
    SimScript script = SimScript::answer(200, body);
    script.delay = delay;
    return script;
}

} // namespace

// Runs each slot between init and cleanup, so every test starts with a fresh server, client and
// services.
class TestPunchService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void identifyWithStatusAsksForNameAndStatusTogether();
    void identifyWithStatusFailsWithFirstFailure_data();
    void identifyWithStatusFailsWithFirstFailure();
    void unknownStaffNumber_data();
    void unknownStaffNumber();
    void serviceAccountIsRefusedLikeAnUnknownNumber_data();
    void serviceAccountIsRefusedLikeAnUnknownNumber();
    void unusableIdentificationAnswers_data();
    void unusableIdentificationAnswers();
    void bookingParameters_data();
    void bookingParameters();
    void activeWorkplaceNr_data();
    void activeWorkplaceNr();
    void loadWorkplacesKeepsActiveOnesSortedByName();
    void listsLeaveOutTheOwnAccount();
    void accountRightsReadsBothMemberNames();
    void hasStampAt_data();
    void hasStampAt();
    void stampTimeText();

    void bookingDayAgainstTheDemoCompany();
    void unknownNumberAndServiceAccountAgainstTheDemoCompany();

private:
    // Replaces the server and rebuilds the client and every service on it; a null backend means
    // only scripted answers are served.
    void startServer(SimBackend *backend);

    // Owns the demo backend when a test uses one. The server gets only its raw pointer, so the
    // server must be destroyed first.
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    // Settings the client and PunchService read through their lambdas; tests may replace it after
    // the services exist.
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<PunchService> _service;
    std::unique_ptr<EmployeeDirectory> _employees;
    std::unique_ptr<WorkplaceService> _workplaces;
    std::unique_ptr<AccountRights> _rights;
};

void TestPunchService::init()
{
    // Scripted mode: no backend, so every method a test calls must be scripted with answer or
    // script.
    startServer(nullptr);
    scriptLogin(*_server);
}

void TestPunchService::cleanup()
{
    // A lookup left running by a failed identification is ended here and its coroutines run
    // to their end, instead of waiting forever on a client that is gone.
    if (_client) {
        _client->dispose();
        QCoreApplication::processEvents();
    }
    // Dependents go before what they hold: the services keep references to *_client, the client
    // talks to _server, and _server points at _company.
    _rights.reset();
    _workplaces.reset();
    _employees.reset();
    _service.reset();
    _client.reset();
    _server.reset();
    _company.reset();
}

void TestPunchService::startServer(SimBackend *backend)
{
    // The services and the client are dropped before the old server is replaced, so none of them
    // refers to a server that no longer exists.
    _rights.reset();
    _workplaces.reset();
    _employees.reset();
    _service.reset();
    _client.reset();
    _server = std::make_unique<SimHttpServer>(backend);
    // listen returns the port it bound, and zero means it could not listen.
    QVERIFY(_server->listen() != 0);
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword());
    // The lambda captures this, so the client sees later changes to _settings instead of a copy
    // taken now.
    _client = std::make_unique<QvApiClient>([this] { return _settings; });
    _service = std::make_unique<PunchService>(*_client, [this] { return _settings; });
    _employees = std::make_unique<EmployeeDirectory>(*_client);
    _workplaces = std::make_unique<WorkplaceService>(*_client);
    _rights = std::make_unique<AccountRights>(*_client);
}

void TestPunchService::identifyWithStatusAsksForNameAndStatusTogether()
{
    // answer scripts a JSON-RPC result for the method; GetUserByPersnr returns the user number the
    // next two requests use.
    answer(*_server, QStringLiteral("GetUserByPersnr"), kUserNr);
    // The name is held back long enough that a status request sent only after the name's
    // answer could not arrive in the window below.
    _server->script(QStringLiteral("GetUsername"), delayedAnswer(rpcResult(employeeJson()), 2s));
    answer(*_server, QStringLiteral("WTGetUserStatus"), statusJson());

    QCoro::Task<std::pair<Employee, UserStatus>> identification
        = _service->identifyWithStatus(4711);
    // The status request has to arrive within 1.5 s while the name answer takes 2 s, so this only
    // holds if identifyWithStatus sends both requests side by side after the user number is known.
    QTRY_COMPARE_WITH_TIMEOUT(
        _server->requestsFor(QStringLiteral("WTGetUserStatus")).size(), 1, 1500);
    // The identification is still pending here, which shows the name answer is still outstanding
    // when the status request has been seen.
    QVERIFY(!identification.isReady());

    // Now waits for the held-back name and the status, and returns both in one pair.
    const auto [employee, status] = blockingWait(std::move(identification));
    QCOMPARE(employee.userNr(), kUserNr);
    QCOMPARE(employee.logLabel(), QStringLiteral("Anna Müller (4711)"));
    QCOMPARE(status.presenceState(), PresenceState::present);

    const QJsonObject persnr{ { "persnr", 4711 } };
    const QJsonObject user{ { "user_nr", kUserNr } };
    // GetUserByPersnr takes the staff number, while GetUsername and WTGetUserStatus both take the
    // user number it returned.
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("GetUserByPersnr")).at(0)), persnr);
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("GetUsername")).at(0)), user);
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("WTGetUserStatus")).at(0)), user);
}

// Each row delays one of the two answers by 300 ms. The expected message is always that of the
// failure that arrives first, whether the other answer later fails too or succeeds.
void TestPunchService::identifyWithStatusFailsWithFirstFailure_data()
{
    QTest::addColumn<QByteArray>("nameAnswer");
    QTest::addColumn<int>("nameDelayMs");
    QTest::addColumn<QByteArray>("statusAnswer");
    QTest::addColumn<int>("statusDelayMs");
    QTest::addColumn<QString>("message");

    const QByteArray nameFails = rpcError(QStringLiteral("Name nicht lesbar"));
    const QByteArray statusFails = rpcError(QStringLiteral("Status nicht lesbar"));
    QTest::newRow("status fails first, name fails later")
        << nameFails << 300 << statusFails << 0 << "Status nicht lesbar";
    QTest::newRow("name fails first, status fails later")
        << nameFails << 0 << statusFails << 300 << "Name nicht lesbar";
    // Only the status fails, and it fails at once; the successful name that comes later does not
    // change the outcome.
    QTest::newRow("status fails, name arrives later")
        << rpcResult(employeeJson()) << 300 << statusFails << 0 << "Status nicht lesbar";
}

void TestPunchService::identifyWithStatusFailsWithFirstFailure()
{
    QFETCH(QByteArray, nameAnswer);
    QFETCH(int, nameDelayMs);
    QFETCH(QByteArray, statusAnswer);
    QFETCH(int, statusDelayMs);
    QFETCH(QString, message);
    answer(*_server, QStringLiteral("GetUserByPersnr"), kUserNr);
    _server->script(QStringLiteral("GetUsername"),
        delayedAnswer(nameAnswer, std::chrono::milliseconds(nameDelayMs)));
    _server->script(QStringLiteral("WTGetUserStatus"),
        delayedAnswer(statusAnswer, std::chrono::milliseconds(statusDelayMs)));

    const std::optional<QvException> failure = failureOf(_service->identifyWithStatus(4711));
    QVERIFY(failure);
    // A JSON-RPC error answer is reported with kind server, carrying the error text from the
    // answer as its message.
    QCOMPARE(failure->kind(), QvErrorKind::server);
    QCOMPARE(failure->message(), message);
}

// Every GetUserByPersnr answer that is not a usable user number text: empty text, null, no result
// member, a number and a list.
void TestPunchService::unknownStaffNumber_data()
{
    QTest::addColumn<QByteArray>("answerBody");
    QTest::newRow("empty text") << rpcResult(QString());
    QTest::newRow("null") << rpcResult(QJsonValue::Null);
    QTest::newRow("no result") << QByteArray(R"({"jsonrpc":"2.0","id":1})");
    QTest::newRow("a number") << rpcResult(4711);
    QTest::newRow("a list") << rpcResult(QJsonArray{ kUserNr });
}

void TestPunchService::unknownStaffNumber()
{
    QFETCH(QByteArray, answerBody);
    _server->script(QStringLiteral("GetUserByPersnr"), SimScript::answer(200, answerBody));

    // Both entry points are run against the same script and must refuse the number in the same
    // way.
    for (bool withStatus : { false, true }) {
        const std::optional<QvException> failure = withStatus
            ? failureOf(_service->identifyWithStatus(4711))
            : failureOf(_service->identifyByStaffNumber(4711));
        QVERIFY(failure);
        QCOMPARE(failure->kind(), QvErrorKind::unknownEmployee);
        // The message names the staff number that was entered.
        QCOMPARE(failure->message(),
            QStringLiteral("Personalnummer 4711 ist unbekannt. Bitte Eingabe prüfen."));
    }
    // Once the number is unknown, neither entry point asks for the name or the status.
    QVERIFY(_server->requestsFor(QStringLiteral("GetUsername")).isEmpty());
    QVERIFY(_server->requestsFor(QStringLiteral("WTGetUserStatus")).isEmpty());
}

// A row refuses the account when its user number equals serviceUserNr() apart from letter case, or
// when its login name equals the configured service user once blanks and letter case are set
// aside.
void TestPunchService::serviceAccountIsRefusedLikeAnUnknownNumber_data()
{
    QTest::addColumn<QString>("userNr");
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("serviceUser");

    QTest::newRow("own user number in other letter case") << serviceUserNr().toLower() << "kasse1"
                                                          << "terminal";
    QTest::newRow("own login name, blanks and case aside") << kUserNr << "terminal"
                                                           << " Terminal ";
}

void TestPunchService::serviceAccountIsRefusedLikeAnUnknownNumber()
{
    QFETCH(QString, userNr);
    QFETCH(QString, loginName);
    QFETCH(QString, serviceUser);
    // Changed after the services exist; the refusal only follows from the new value because the
    // services read the settings through the lambda.
    _settings = _settings.withServiceUser(serviceUser);
    answer(*_server, QStringLiteral("GetUserByPersnr"), userNr);
    answer(*_server, QStringLiteral("GetUsername"), employeeJson(loginName));
    answer(*_server, QStringLiteral("WTGetUserStatus"), statusJson());

    for (bool withStatus : { false, true }) {
        const std::optional<QvException> failure = withStatus
            ? failureOf(_service->identifyWithStatus(4711))
            : failureOf(_service->identifyByStaffNumber(4711));
        QVERIFY(failure);
        QCOMPARE(failure->kind(), QvErrorKind::unknownEmployee);
        // Unlike the unknown-number case, this message does not name the staff number; the login
        // name appears only in the detail.
        QCOMPARE(failure->message(),
            QStringLiteral("Diese Personalnummer ist unbekannt. Bitte Eingabe prüfen."));
        QCOMPARE(failure->detail(),
            QStringLiteral(
                "Systemkonto des Terminals (%1) — eine Anmeldung damit ist nicht vorgesehen.")
                .arg(loginName));
    }
}

// Answers of the wrong JSON type: a list where the employee object belongs, and a text where the
// status object belongs. Each gives its own server-kind message.
void TestPunchService::unusableIdentificationAnswers_data()
{
    QTest::addColumn<QJsonValue>("name");
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("name as a list")
        << QJsonValue(QJsonArray{ employeeJson() }) << QJsonValue(statusJson())
        << "Die Mitarbeiterdaten konnten nicht geladen werden.";
    QTest::newRow("status as a text")
        << QJsonValue(employeeJson()) << QJsonValue(QStringLiteral("anwesend"))
        << "Der Anwesenheitsstatus konnte nicht geladen werden.";
}

void TestPunchService::unusableIdentificationAnswers()
{
    QFETCH(QJsonValue, name);
    QFETCH(QJsonValue, status);
    QFETCH(QString, message);
    answer(*_server, QStringLiteral("GetUserByPersnr"), kUserNr);
    answer(*_server, QStringLiteral("GetUsername"), name);
    answer(*_server, QStringLiteral("WTGetUserStatus"), status);

    const std::optional<QvException> failure = failureOf(_service->identifyWithStatus(4711));
    QVERIFY(failure);
    QCOMPARE(failure->kind(), QvErrorKind::server);
    QCOMPARE(failure->message(), message);
}

// Booking 0, 1 and 2 selects punchIn, punchOut and toggleBreak in the test. Only the come booking
// sends the workplace and ForcePunchIn, and the break booking sends no stampmode.
void TestPunchService::bookingParameters_data()
{
    QTest::addColumn<int>("booking");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");

    const QString time = QStringLiteral("2024-03-31T07:05:09");
    const QString zone = QStringLiteral("Europe/Vienna");
    QTest::newRow("come") << 0 << "WTPunchIn"
                          << QJsonObject{ { "sStamptime", time }, { "sTimezone", zone },
                                 { "user_nr", kUserNr }, { "stampmode", 2 },
                                 { "newworkplace_nr", "{WP-7}" }, { "ForcePunchIn", false },
                                 { "stampdevice", 2 } };
    QTest::newRow("leave") << 1 << "WTPunchOut"
                           << QJsonObject{ { "sStamptime", time }, { "sTimezone", zone },
                                  { "user_nr", kUserNr }, { "stampmode", 2 },
                                  { "stampdevice", 2 } };
    QTest::newRow("break") << 2 << "WTPunchBreak"
                           << QJsonObject{ { "sStamptime", time }, { "sTimezone", zone },
                                  { "user_nr", kUserNr }, { "stampdevice", 2 } };
}

void TestPunchService::bookingParameters()
{
    QFETCH(int, booking);
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    // Time zone, stamp mode and workplace come from the settings JSON, and the expected sTimezone,
    // stampmode 2 and newworkplace_nr are taken from it. Base URL and credentials are copied over
    // from the settings init built so the login still works.
    _settings = TerminalSettings::fromJson(QJsonObject{ { "timezone", "Europe/Vienna" },
                                               { "stampMode", 2 }, { "workplaceNr", "{WP-7}" } })
                    .withBaseUrl(_settings.baseUrl())
                    .withServiceUser(_settings.serviceUser())
                    .withServicePassword(_settings.servicePassword());
    // A plain true result lets each booking complete.
    answer(*_server, method, true);

    const QString time = QStringLiteral("2024-03-31T07:05:09");
    switch (booking) {
    case 0:
        blockingWait(_service->punchIn(kUserNr, time));
        break;
    case 1:
        blockingWait(_service->punchOut(kUserNr, time));
        break;
    default:
        blockingWait(_service->toggleBreak(kUserNr, time));
        break;
    }
    // Exactly one request per booking: nothing is retried or sent twice.
    const QList<SimRequest> calls = _server->requestsFor(method);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(paramsOf(calls.at(0)), params);
}

// With a real workplace in the status it is used and nothing is asked. With the all-ones GUID and
// a running stamp, WTGetActiveWorktimestamp is asked and its workplace_nr used. Without a running
// stamp the answer is empty and nothing is asked. When the answer is not an object, the result is
// empty after one request.
void TestPunchService::activeWorkplaceNr_data()
{
    QTest::addColumn<QString>("statusWorkplace");
    QTest::addColumn<QString>("runningStamp");
    QTest::addColumn<QJsonValue>("serverAnswer");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("requests");

    const QString allOnes = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
    const QJsonValue stamp(QJsonObject{ { "workplace_nr", "{WP-B}" } });
    QTest::newRow("workplace in the status") << "{WP-A}"
                                             << "{S-1}" << stamp << "{WP-A}" << 0;
    QTest::newRow("all-ones GUID and a running stamp")
        << allOnes << "{S-1}" << stamp << "{WP-B}" << 1;
    QTest::newRow("all-ones GUID without a running stamp") << allOnes << "" << stamp << "" << 0;
    QTest::newRow("answer is no object")
        << allOnes << "{S-1}" << QJsonValue(QJsonValue::Null) << "" << 1;
}

void TestPunchService::activeWorkplaceNr()
{
    QFETCH(QString, statusWorkplace);
    QFETCH(QString, runningStamp);
    QFETCH(QJsonValue, serverAnswer);
    QFETCH(QString, expected);
    QFETCH(int, requests);
    answer(*_server, QStringLiteral("WTGetActiveWorktimestamp"), serverAnswer);
    // The status is built straight from JSON, so the workplace and running stamp fields come from
    // the row.
    const UserStatus status = UserStatus::fromJson(QJsonObject{ { "user_nr", kUserNr },
        { "workplace_nr", statusWorkplace }, { "activeworktimestamp_nr", runningStamp } });

    QCOMPARE(blockingWait(_workplaces->activeWorkplaceNr(status)), expected);
    const QList<SimRequest> calls
        = _server->requestsFor(QStringLiteral("WTGetActiveWorktimestamp"));
    QCOMPARE(calls.size(), requests);
    // Parameters are only checked in rows where a request was expected.
    if (requests > 0) {
        QCOMPARE(paramsOf(calls.at(0)),
            (QJsonObject{ { "user_nr", kUserNr }, { "worktimestamp_nr", runningStamp } }));
    }
}

// Of the five entries only two survive: the inactive one, the one with an empty workplace number
// and the bare number 7 are dropped, and the rest come back sorted by name.
void TestPunchService::loadWorkplacesKeepsActiveOnesSortedByName()
{
    const QJsonArray workplaces{
        QJsonObject{ { "workplace_nr", "{W-1}" }, { "workplacename", "beta" }, { "active", 1 } },
        QJsonObject{ { "workplace_nr", "{W-2}" }, { "workplacename", "Alpha" }, { "active", 1 } },
        QJsonObject{ { "workplace_nr", "{W-3}" }, { "workplacename", "Gamma" }, { "active", 0 } },
        QJsonObject{ { "workplace_nr", "" }, { "workplacename", "Aaa" }, { "active", 1 } },
        QJsonValue(7),
    };
    // once() makes this list the answer for the first request only; the second script answers
    // every later request with an object instead of a list.
    _server->script(QStringLiteral("/api/workplaces"),
        SimScript::answer(200, QJsonDocument(workplaces).toJson()).once());
    _server->script(QStringLiteral("/api/workplaces"), SimScript::answer(200, R"({"a":1})"));

    const QList<Workplace> sorted = blockingWait(_workplaces->loadWorkplaces());
    QCOMPARE(sorted.size(), 2);
    QCOMPARE(sorted.at(0).workplaceName(), QStringLiteral("Alpha"));
    QCOMPARE(sorted.at(1).workplaceName(), QStringLiteral("beta"));
    const SimRequest request = _server->requestsFor(QStringLiteral("/api/workplaces")).at(0);
    // Workplaces are fetched in one page of up to 500.
    QCOMPARE(request.query.queryItemValue(QStringLiteral("pagesize")), QStringLiteral("500"));

    // An answer that is not a list gives an empty result rather than an error.
    QVERIFY(blockingWait(_workplaces->loadWorkplaces()).isEmpty());
}

// The own account is dropped even when the server spells its number in lower case, so the
// comparison ignores letter case. Non-object entries are dropped as well.
void TestPunchService::listsLeaveOutTheOwnAccount()
{
    const QString ownLower = serviceUserNr().toLower();
    answer(*_server, QStringLiteral("SearchUser"),
        QJsonArray{ QJsonObject{ { "user_nr", ownLower }, { "lastname", "Terminal" } },
            QJsonObject{ { "user_nr", kOtherNr }, { "lastname", "Schäfer" } }, QJsonValue(3) });
    answer(*_server, QStringLiteral("GetActiveTimestamps"),
        QJsonArray{ QJsonObject{ { "user_nr", ownLower }, { "lastname", "Terminal" } },
            QJsonObject{ { "user_nr", kUserNr } },
            QJsonObject{ { "user_nr", kOtherNr }, { "firstname", "Jürgen" } } });

    const QList<EmployeeSummary> found
        = blockingWait(_employees->searchEmployees(EmployeeVisibility::workgroup, true));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).userNr(), kOtherNr);
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("SearchUser")).at(0)),
        (QJsonObject{ { "name", "" }, { "numberOfUsers", 500 },
            { "avisibility", employeeVisibilityCode(EmployeeVisibility::workgroup) },
            { "isWorktime", true } }));

    // Of the three board entries, the own account and the entry without any name are left out, and
    // the one left shows its first name.
    const QList<PresenceEntry> present = blockingWait(_employees->presenceBoard());
    QCOMPARE(present.size(), 1);
    QCOMPARE(present.at(0).displayName(), QStringLiteral("Jürgen"));
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("GetActiveTimestamps")).at(0)),
        (QJsonObject{ { "iVisibility", 2 }, { "sortfield", "lastname" }, { "sortdirection", "asc" },
            { "username", "" }, { "activetimestamponly", true }, { "count", 500 } }));

    // clearScripts removes the login script too, so it must be scripted again before the next
    // calls.
    _server->clearScripts();
    scriptLogin(*_server);
    // An object where a list belongs and a text where a list belongs must both yield empty lists,
    // not errors.
    answer(*_server, QStringLiteral("SearchUser"), QJsonObject{ { "user_nr", kOtherNr } });
    answer(*_server, QStringLiteral("GetActiveTimestamps"), QStringLiteral("keine"));
    QVERIFY(blockingWait(_employees->searchEmployees()).isEmpty());
    QVERIFY(blockingWait(_employees->presenceBoard()).isEmpty());
    // The call without arguments is the second SearchUser request, and its visibility is the code
    // for EmployeeVisibility::all.
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("SearchUser")).at(1))
                 .value(QLatin1String("avisibility")),
        QJsonValue(employeeVisibilityCode(EmployeeVisibility::all)));
}

// Rights numbers are read from either right_nr or rightnr. Entries with an empty number and
// non-object entries are ignored, so the report equals one built from the two numbers.
void TestPunchService::accountRightsReadsBothMemberNames()
{
    const QString first = QStringLiteral("{00000000-0000-0000-0000-00000000000A}");
    const QString second = QStringLiteral("{00000000-0000-0000-0000-00000000000B}");
    const QJsonArray rights{ QJsonObject{ { "right_nr", first } },
        QJsonObject{ { "rightnr", second } }, QJsonObject{ { "right_nr", "" } }, QJsonValue(1) };
    _server->script(QStringLiteral("/api/userrights"),
        SimScript::answer(200, QJsonDocument(rights).toJson()).once());
    // Every later request gets a text instead of a list, which must count as having no rights at
    // all.
    _server->script(QStringLiteral("/api/userrights"), SimScript::answer(200, R"("keine")"));

    const RightsReport report = blockingWait(_rights->accountRights());
    const RightsReport expected = RightsReport::from({ first, second }, false);
    // Reports are compared by their missing rights, using RightsReport::from for the expected
    // side.
    QCOMPARE(report.missing(), expected.missing());
    QVERIFY(!report.isAdmin());
    QCOMPARE(_server->requestsFor(QStringLiteral("/api/userrights"))
                 .at(0)
                 .query.queryItemValue(QStringLiteral("pagesize")),
        QStringLiteral("500"));

    QCOMPARE(
        blockingWait(_rights->accountRights()).missing(), RightsReport::from({}, false).missing());
}

// A stamp counts when it equals a pair's fromtime or tilltime to the second for the same user. The
// user number is compared regardless of letter case, since the first pair holds kUserNr in lower
// case. A text that is not a stamp time is rejected before any request is sent.
void TestPunchService::hasStampAt_data()
{
    QTest::addColumn<QString>("stamptime");
    QTest::addColumn<QJsonValue>("pairs");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("requests");

    // Builds one stamp pair in the shape WTGetWorktimestampPairs answers with.
    const auto pair = [](const QString &user, const QString &from, const QString &till) {
        return QJsonObject{ { "user_nr", user }, { "fromtime", from }, { "tilltime", till } };
    };
    const QJsonArray day{ pair(kUserNr.toLower(), "2024-03-01T07:05:09", "2024-03-01T11:30:00"),
        pair(kOtherNr, "2024-03-01T12:00:00", "") };
    QTest::newRow("same second as a come stamp")
        << "2024-03-01T07:05:09" << QJsonValue(day) << true << 1;
    QTest::newRow("same second as a leave stamp")
        << "2024-03-01T11:30:00" << QJsonValue(day) << true << 1;
    QTest::newRow("another second") << "2024-03-01T07:05:10" << QJsonValue(day) << false << 1;
    // The time matches a pair exactly, but the pair belongs to kOtherNr, so it does not count.
    QTest::newRow("another employee's stamp")
        << "2024-03-01T12:00:00" << QJsonValue(day) << false << 1;
    QTest::newRow("answer is no list")
        << "2024-03-01T07:05:09" << QJsonValue(pair(kUserNr, "2024-03-01T07:05:09", "")) << false
        << 1;
    // A number, a bare text and a pair whose times are not texts must each be skipped without a
    // match or an error.
    QTest::newRow("elements of the wrong shape")
        << "2024-03-01T07:05:09"
        << QJsonValue(QJsonArray{ 5, "2024-03-01T07:05:09",
               QJsonObject{ { "user_nr", kUserNr }, { "fromtime", 20240301 },
                   { "tilltime", QJsonObject{} } } })
        << false << 1;
    // The stamp time cannot be parsed, so hasStampAt answers false without asking the server.
    QTest::newRow("unreadable stamp time") << "gestern" << QJsonValue(day) << false << 0;
}

void TestPunchService::hasStampAt()
{
    QFETCH(QString, stamptime);
    QFETCH(QJsonValue, pairs);
    QFETCH(bool, expected);
    QFETCH(int, requests);
    answer(*_server, QStringLiteral("WTGetWorktimestampPairs"), pairs);

    // The pairs are fetched for the user only; the match against the stamp time happens in the
    // service.
    QCOMPARE(blockingWait(_service->hasStampAt(kUserNr, stamptime)), expected);
    const QList<SimRequest> calls = _server->requestsFor(QStringLiteral("WTGetWorktimestampPairs"));
    QCOMPARE(calls.size(), requests);
    if (requests > 0) {
        QCOMPARE(paramsOf(calls.at(0)),
            (QJsonObject{ { "aparamsObj", QJsonObject{ { "user_nr", kUserNr } } } }));
    }
}

// stampTime cuts a moment to whole seconds, so 870 ms are dropped. Without an argument it uses the
// clock the service was built with.
void TestPunchService::stampTimeText()
{
    const QDateTime moment(QDate(2024, 3, 1), QTime(7, 5, 9, 870));
    QCOMPARE(PunchService::stampTime(moment), QStringLiteral("2024-03-01T07:05:09"));
    const ManualClock clock(moment);
    // A separate service on the same client, built with the manual clock, so its current time is
    // the fixed moment.
    const PunchService service(
        *_client, [this] { return _settings; }, clock.clock());
    QCOMPARE(service.stampTime(), QStringLiteral("2024-03-01T07:05:09"));
}

// Runs a whole booking day against the demo backend. The company clock stands at noon on the test
// day, and every booking before noon changes the status that the next loadStatus reads.
void TestPunchService::bookingDayAgainstTheDemoCompany()
{
    const QTimeZone berlin("Europe/Berlin");
    const QDate day(2026, 3, 11);
    const ManualClock companyClock(QDateTime(day, QTime(12, 0), berlin));
    QString error;
    _company = demoCompany(companyClock.clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    // Restarts the server on the backend, replacing the scripted server that init started.
    startServer(_company.get());

    const auto [employee, before] = blockingWait(_service->identifyWithStatus(4711));
    QCOMPARE(employee.persnr(), 4711);
    QCOMPARE(employee.name(), QStringLiteral("Anna Müller"));
    QCOMPARE(before.presenceState(), PresenceState::absent);

    // Builds the stamp text for a time of day on the test day. The QDateTime carries no zone, so
    // it is taken as local time.
    const auto at = [&day](int hour, int minute) {
        return PunchService::stampTime(QDateTime(day, QTime(hour, minute)));
    };
    const QString userNr = employee.userNr();
    blockingWait(_service->punchIn(userNr, at(7, 0)));
    QCOMPARE(blockingWait(_service->loadStatus(userNr)).presenceState(), PresenceState::present);
    // The same call starts and ends the break: the first toggle gives onBreak and the second gives
    // present again.
    blockingWait(_service->toggleBreak(userNr, at(9, 0)));
    QCOMPARE(blockingWait(_service->loadStatus(userNr)).presenceState(), PresenceState::onBreak);
    blockingWait(_service->toggleBreak(userNr, at(9, 30)));
    QCOMPARE(blockingWait(_service->loadStatus(userNr)).presenceState(), PresenceState::present);
    blockingWait(_service->punchOut(userNr, at(11, 0)));
    QCOMPARE(blockingWait(_service->loadStatus(userNr)).presenceState(), PresenceState::absent);

    // All four bookings are found again by their exact times, and a time that was never booked is
    // not.
    for (const QString &stamp : { at(7, 0), at(9, 0), at(9, 30), at(11, 0) })
        QVERIFY2(blockingWait(_service->hasStampAt(userNr, stamp)), qPrintable(stamp));
    QVERIFY(!blockingWait(_service->hasStampAt(userNr, at(8, 0))));
}

// Checks the demo backend's unknown number and the terminal's own account. Staff number 9999
// resolves to the account whose login is terminal, the configured service user.
void TestPunchService::unknownNumberAndServiceAccountAgainstTheDemoCompany()
{
    const ManualClock companyClock(
        QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin")));
    QString error;
    _company = demoCompany(companyClock.clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    startServer(_company.get());

    const std::optional<QvException> unknown = failureOf(_service->identifyWithStatus(4712));
    QVERIFY(unknown);
    QCOMPARE(unknown->kind(), QvErrorKind::unknownEmployee);
    QCOMPARE(unknown->message(),
        QStringLiteral("Personalnummer 4712 ist unbekannt. Bitte Eingabe prüfen."));

    const std::optional<QvException> own = failureOf(_service->identifyWithStatus(9999));
    QVERIFY(own);
    QCOMPARE(own->kind(), QvErrorKind::unknownEmployee);
    QCOMPARE(own->message(),
        QStringLiteral("Diese Personalnummer ist unbekannt. Bitte Eingabe prüfen."));
    QCOMPARE(own->detail(),
        QStringLiteral(
            "Systemkonto des Terminals (terminal) — eine Anmeldung damit ist nicht vorgesehen."));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPunchService)
#include "tst_punch_service.moc"
