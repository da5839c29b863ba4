/*
 * Checks ConnectionTest::testConnection against a scripted SimHttpServer, one data row per
 * outcome. Each row pairs a Scenario with an Expected. The Scenario sets how the server answers
 * /api/ping, /api/login and /api/userrights and how the terminal's settings are filled; the
 * Expected holds every field of the result. outcomes() starts the server, scripts the three paths
 * and turns the row's address key into a real address. It then runs the test synchronously through
 * blockingWait under a ManualClock and compares the result's accessors and the requests the server
 * recorded. rejectedAtPing, unreachable and refusedAccount build the Expected shapes that the
 * failure rows share.
 */
#include "api/connection_test.h"
#include "api/rights_report.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "util/blocking_wait.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Fixed UTC instant the manual clock starts at; the server times in the clock rows below are
// measured against its 10:00.
const QDateTime kNow(QDate(2026, 8, 17), QTime(10, 0), Qt::UTC);

// Base64url without padding, the alphabet used for each part of the token built below.
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

/// A login answer whose token carries the given claims.
QByteArray loginWith(const QJsonObject &claims)
{
    // The token has three dot-separated parts: a fixed header, the claims as compact JSON, and a
    // fixed last part; only the middle part changes from row to row.
    const QByteArray token = base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.'
        + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".c2lnbmF0dXI";
    return QJsonDocument(QJsonObject{ { QStringLiteral("token"), QString::fromLatin1(token) } })
        .toJson(QJsonDocument::Compact);
}

// Default login answer: user name Terminal and qvisadmin as the string "0", which is why
// Expected{} expects a non-admin named Terminal.
const QByteArray kTerminalLogin = loginWith({ { QStringLiteral("qvusername"),
                                                  QStringLiteral("Terminal") },
    { QStringLiteral("qvisadmin"), QStringLiteral("0") },
    { QStringLiteral("qvuser_nr"), QStringLiteral("{7D3E0A55-0000-4000-8000-00000000000A}") } });

/// Every right the terminal demands, each element naming its number under `key`.
QByteArray allRights(const QString &key)
{
    // A report built from no granted rights lists every demanded right as missing, so echoing that
    // list back gives a server that grants all of them.
    const RightsReport demanded = RightsReport::from({}, false);
    QJsonArray list;
    for (const Userright &right : demanded.missing())
        list.append(QJsonObject{ { key, right.guid().toLower() } });
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray pingWithTime(const char *serverTime)
{
    // The server time is spliced in as raw text, so each row chooses the exact form and zone of
    // the timestamp.
    return QByteArray(R"({"version":"7.3.0","currentservertime":")") + serverTime + "\"}";
}

/// What the server does and how the terminal is set up for one row.
struct Scenario
{
    QString address = QStringLiteral("ip"); // "ip", "localhost", "refused", or the address itself
    QString apiUser{};
    QString apiKey{};
    QString serviceUser = QStringLiteral("terminal");
    // Statuses and bodies default to a working server, so each row only sets what it breaks.
    int pingStatus = 200;
    QByteArray pingBody = R"({"version":"7.3.0"})";
    int pingClockMs = 0; // how far the terminal's clock moves while the ping is answered
    int pingDelayMs = 0; // real delay of the ping's answer
    int loginStatus = 200;
    QByteArray loginBody = kTerminalLogin;
    int rightsStatus = 200;
    // Grants every demanded right under the usual key.
    QByteArray rightsBody = allRights(QStringLiteral("right_nr"));
};

// The defaults describe a full success: reachable, logged in, no message, non-admin Terminal,
// version 7.3.0, no clock offset, nothing missing, no slow hint, one login.
struct Expected
{
    bool reachable = true;
    bool loginOk = true;
    QString message{}; // empty: none
    bool isAdmin = false;
    QString userName = QStringLiteral("Terminal"); // empty: none
    QString version = QStringLiteral("7.3.0"); // empty: none
    QVariant clockOffsetMs{}; // invalid: none
    int missingRights = 0; // -1: no report
    QVariant slowHintMs{}; // invalid: no hint
    // Number of requests the server must have seen on /api/login.
    int logins = 1;
    std::optional<ConnectionFailure> failure{}; // none: success
};

// Builds the expected hint text for a given ping time, so the rows only state the number of
// milliseconds.
QString slowHint(int milliseconds)
{
    return QStringLiteral("Der Server antwortet erst nach %1 ms, und das bei jeder Anfrage. Unter "
                          "\"localhost\" versucht Windows zuerst IPv6 und wartet einen Timeout ab. "
                          "Mit \"127.0.0.1\" statt \"localhost\" wird das Terminal deutlich "
                          "schneller.")
        .arg(milliseconds);
}

// Shared by both login-failure rows: a 401 and a 200 without a token must read the same to the
// user.
const QString kAccountRefused = QStringLiteral("Der Server ist erreichbar, lehnt das Dienstkonto "
                                               "aber ab. Bitte Benutzername und Kennwort prüfen.");

// The ping got an answer but the interface refused it: no login is sent, so there is no user, no
// version and no rights report.
Expected rejectedAtPing(const QString &message)
{
    return Expected{ .reachable = true,
        .loginOk = false,
        .message = message,
        .userName = {},
        .version = {},
        .missingRights = -1,
        .logins = 0,
        .failure = ConnectionFailure::interfaceRefused };
}

// Same shape as rejectedAtPing, but without any usable answer, so reachable is false; the caller
// picks the failure kind.
Expected unreachable(const QString &message, ConnectionFailure failure)
{
    Expected expected = rejectedAtPing(message);
    expected.reachable = false;
    expected.failure = failure;
    return expected;
}

// The ping succeeded, so the version stays at its default, but the login failed and no rights were
// asked for; logins says how many login requests reached the server.
Expected refusedAccount(const QString &message, int logins, ConnectionFailure failure)
{
    return Expected{ .loginOk = false,
        .message = message,
        .userName = {},
        .missingRights = -1,
        .logins = logins,
        .failure = failure };
}

/// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port; the probe closes when it goes out of scope, leaving
    // that port without a listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// Registered so that QTest::addColumn and QFETCH can carry the two structs.
Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(Expected)

class TestConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
};

void TestConnectionTest::outcomes_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<Expected>("expected");

    // All defaults: server and settings both work, and the result must match Expected{}.
    QTest::newRow("success") << Scenario{} << Expected{};

    // The four 401 rows differ only in which API credentials are set, and each expects a message
    // that names exactly those.
    QTest::newRow("401 without API login or key")
        << Scenario{ .pingStatus = 401 }
        << rejectedAtPing(QStringLiteral("Dieser Server verlangt ein API-Login oder einen API-Key. "
                                         "Bitte eintragen, was der Server verlangt."));
    QTest::newRow("401 with API key")
        << Scenario{ .apiKey = QStringLiteral("k-17"), .pingStatus = 401 }
        << rejectedAtPing(
               QStringLiteral("Der Server weist den API-Key ab. Bitte den Schlüssel prüfen."));
    QTest::newRow("401 with API login")
        << Scenario{ .apiUser = QStringLiteral("schnittstelle"), .pingStatus = 401 }
        << rejectedAtPing(QStringLiteral("Der Server weist Benutzer und Passwort des API-Logins "
                                         "ab. Bitte die beiden Felder prüfen."));
    QTest::newRow("401 with API login and key")
        << Scenario{ .apiUser = QStringLiteral("schnittstelle"),
               .apiKey = QStringLiteral("k-17"),
               .pingStatus = 401 }
        << rejectedAtPing(QStringLiteral("Der Server weist die Anmeldung an der Schnittstelle ab. "
                                         "Bitte Benutzer, Passwort und API-Key prüfen."));

    // A 404 counts as not reachable but keeps its own failure kind and names the status.
    QTest::newRow("404") << Scenario{ .pingStatus = 404, .pingBody = R"({"message":"nope"})" }
                         << unreachable(
                                QStringLiteral("Der Server antwortet unter dieser Adresse "
                                               "mit HTTP 404. Bitte Adresse und Port prüfen."),
                                ConnectionFailure::unexpectedStatus);
    // {address} is replaced in outcomes() by the address actually used, which is only known once
    // the server listens.
    const QString notReachable
        = QStringLiteral("Der Server ist unter \"{address}\" nicht erreichbar. Bitte Adresse, Port "
                         "und Netzwerk prüfen.");
    // A 200 whose body is not JSON is treated like no server at all.
    QTest::newRow("HTML page at 200")
        << Scenario{ .pingBody = "<!DOCTYPE html><html><body>Router</body></html>" }
        << unreachable(notReachable, ConnectionFailure::unreachable);
    QTest::newRow("connection refused") << Scenario{ .address
        = QStringLiteral("refused") } << unreachable(notReachable, ConnectionFailure::unreachable);
    // The 5000 ms delay is beyond the 1 s ping timeout set in outcomes(), so the ping gives up.
    QTest::newRow("no answer within the limit") << Scenario{ .pingDelayMs
        = 5000 } << unreachable(notReachable, ConnectionFailure::unreachable);
    // A space in the host makes the address unusable, and this yields the same unreachable message
    // as a network failure.
    QTest::newRow("address that is not a URL")
        << Scenario{ .address = QStringLiteral("http://server name:9000") }
        << unreachable(notReachable, ConnectionFailure::unreachable);

    QTest::newRow("service account refused")
        << Scenario{ .loginStatus = 401, .loginBody = R"({"message":"invalid credentials"})" }
        << refusedAccount(kAccountRefused, 1, ConnectionFailure::accountRefused);
    QTest::newRow("login without token")
        << Scenario{ .loginBody = R"({"status":"ok"})" }
        << refusedAccount(kAccountRefused, 1, ConnectionFailure::accountRefused);
    // An empty service user name stops before any login request, so logins is 0 and the failure is
    // notConfigured.
    QTest::newRow("service account incomplete")
        << Scenario{ .serviceUser = QString() }
        << refusedAccount(QStringLiteral("Es fehlen Benutzername oder Kennwort des Dienstkontos."),
               0, ConnectionFailure::notConfigured);

    // The offset is the terminal clock minus the server time: 10:00:00 minus 09:57:30 gives 150000
    // ms.
    QTest::newRow("server time in UTC")
        << Scenario{ .pingBody = pingWithTime("2026-08-17T09:57:30Z") }
        << Expected{ .clockOffsetMs = 150000 };
    // 11:57:30 at +02:00 is the same instant as 09:57:30 UTC, so the offset is again 150000 ms.
    QTest::newRow("server time with offset")
        << Scenario{ .pingBody = pingWithTime("2026-08-17T11:57:30.000+02:00") }
        << Expected{ .clockOffsetMs = 150000 };
    // A server one minute ahead gives a negative offset: 10:00 minus 10:01 is -60000 ms.
    QTest::newRow("server clock ahead")
        << Scenario{ .pingBody = pingWithTime("2026-08-17T10:01:00Z") }
        << Expected{ .clockOffsetMs = -60000 };
    // Without a zone, no offset is reported, and the row is otherwise a full success.
    QTest::newRow("server time without zone")
        << Scenario{ .pingBody = pingWithTime("2026-08-17T09:57:30") } << Expected{};
    // A JSON string instead of an object still counts as a success; only the version goes missing.
    QTest::newRow("ping answer not an object")
        << Scenario{ .pingBody = R"("pong")" } << Expected{ .version = {} };

    // The admin flag is accepted as a JSON number as well as in the string form used by the
    // default login.
    QTest::newRow("qvisadmin as the number 1") << Scenario{ .loginBody
        = loginWith({ { QStringLiteral("qvusername"), QStringLiteral("Terminal") },
            { QStringLiteral("qvisadmin"), 1 } }) }
                                               << Expected{ .isAdmin = true };
    // A token with no dot-separated payload still logs in; only the user name is missing.
    QTest::newRow("token without payload")
        << Scenario{ .loginBody = R"({"token":"nurEinTeil"})" } << Expected{ .userName = {} };

    QTest::newRow("rights listed as rightnr")
        << Scenario{ .rightsBody = allRights(QStringLiteral("rightnr")) } << Expected{};
    // Empty grant list: the row expects all 20 demanded rights to be reported missing.
    QTest::newRow("no rights listed")
        << Scenario{ .rightsBody = "[]" } << Expected{ .missingRights = 20 };
    // A body that is not a list, like the refused rights request in the next row, leaves the
    // connection successful but gives no rights report.
    QTest::newRow("rights not a list")
        << Scenario{ .rightsBody = R"({"right_nr":"{A5412A21-7D1C-4918-8225-0FF0B05655A9}"})" }
        << Expected{ .missingRights = -1 };
    QTest::newRow("rights refused")
        << Scenario{ .rightsStatus = 403, .rightsBody = R"({"message":"forbidden"})" }
        << Expected{ .missingRights = -1 };

    // The hint appears only for a localhost address when the ping took at least 600 ms: 650 and
    // 600 get it, 550 does not, and 650 on an IP address does not.
    QTest::newRow("slow localhost") << Scenario{ .address = QStringLiteral("localhost"),
        .pingClockMs = 650 } << Expected{ .slowHintMs = 650 };
    QTest::newRow("localhost at the threshold") << Scenario{ .address = QStringLiteral("localhost"),
        .pingClockMs = 600 } << Expected{ .slowHintMs = 600 };
    QTest::newRow("localhost below the threshold")
        << Scenario{ .address = QStringLiteral("localhost"), .pingClockMs = 550 } << Expected{};
    QTest::newRow("slow IP address") << Scenario{ .pingClockMs = 650 } << Expected{};
}

void TestConnectionTest::outcomes()
{
    QFETCH(Scenario, scenario);
    QFETCH(Expected, expected);

    // A port of 0 fails the row before anything is scripted.
    SimHttpServer server;
    QVERIFY(server.listen() != 0);
    ManualClock clock(kNow);
    // The ping answer advances the manual clock by pingClockMs, so the terminal measures exactly
    // that ping duration without real waiting; pingDelayMs adds a real delay for the timeout row.
    server.script(
        QStringLiteral("/api/ping"), SimScript::answerWith([&clock, &scenario](const SimRequest &) {
            clock.advance(std::chrono::milliseconds(scenario.pingClockMs));
            SimResponse response = SimResponse::json(scenario.pingStatus, scenario.pingBody);
            response.delay = std::chrono::milliseconds(scenario.pingDelayMs);
            return response;
        }));
    server.script(
        QStringLiteral("/api/login"), SimScript::answer(scenario.loginStatus, scenario.loginBody));
    server.script(QStringLiteral("/api/userrights"),
        SimScript::answer(scenario.rightsStatus, scenario.rightsBody));

    // Turns the row's address key into a concrete address: the server's own URL, the same port
    // under localhost, or a port with no listener; any other text is used as it stands.
    QString address = scenario.address;
    if (address == u"ip")
        address = server.baseUrl();
    else if (address == u"localhost")
        address = QStringLiteral("http://localhost:%1").arg(server.port());
    else if (address == u"refused")
        address = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());

    // The passwords are fixed, so the Basic header checked below is predictable.
    const TerminalSettings settings = TerminalSettings()
                                          .withBaseUrl(address)
                                          .withServiceUser(scenario.serviceUser)
                                          .withServicePassword(QStringLiteral("dienst-geheim"))
                                          .withApiUser(scenario.apiUser)
                                          .withApiPassword(QStringLiteral("api-geheim"))
                                          .withApiKey(scenario.apiKey);
    // blockingWait drives the coroutine on a local event loop until the result is ready; the 1 s
    // ping timeout keeps the delayed row short.
    const ConnectionTestResult result = blockingWait(ConnectionTest::testConnection(settings,
        ConnectionTestOptions{ .pingTimeout = 1s, .requestTimeout = 5s, .clock = clock.clock() }));

    QCOMPARE(result.reachable(), expected.reachable);
    QCOMPARE(result.loginOk(), expected.loginOk);
    // A result counts as success exactly when it carries no message.
    QCOMPARE(result.isSuccess(), expected.message.isEmpty());
    // The placeholder is filled in only after the success check above, which needs nothing but
    // emptiness.
    expected.message.replace(QStringLiteral("{address}"), address);
    QCOMPARE(result.message().value_or(QString()), expected.message);
    // Catches an empty message that is present, which the value_or comparison alone would not
    // reveal.
    QCOMPARE(result.message().has_value(), !expected.message.isEmpty());
    QCOMPARE(result.failure(), expected.failure);
    QCOMPARE(result.isAdmin(), expected.isAdmin);
    QCOMPARE(result.userName().value_or(QString()), expected.userName);
    QCOMPARE(result.version().value_or(QString()), expected.version);
    // The offset must be absent when the row gives none; otherwise its count is compared with the
    // row's milliseconds.
    QCOMPARE(result.clockOffset().has_value(), expected.clockOffsetMs.isValid());
    if (expected.clockOffsetMs.isValid())
        QCOMPARE(result.clockOffset()->count(), expected.clockOffsetMs.toLongLong());
    // A rights report must exist exactly when the row gives a count of missing rights.
    QCOMPARE(result.rights().has_value(), expected.missingRights >= 0);
    if (result.rights())
        QCOMPARE(result.rights()->missing().size(), expected.missingRights);
    QCOMPARE(result.slowHostHint().value_or(QString()),
        expected.slowHintMs.isValid() ? slowHint(expected.slowHintMs.toInt()) : QString());
    // A ping duration is reported only on success, and then it equals the manual clock's advance
    // inside the ping answer.
    QCOMPARE(result.pingDuration().has_value(), result.isSuccess());
    if (result.pingDuration())
        QCOMPARE(result.pingDuration()->count(), scenario.pingClockMs);

    // The login count separates failures before the login from failures at it.
    QCOMPARE(server.requestsFor(QStringLiteral("/api/login")).size(), expected.logins);
    const QList<SimRequest> pings = server.requestsFor(QStringLiteral("/api/ping"));
    // Rows whose ping never reaches this server skip the header checks.
    if (!pings.isEmpty()) {
        const SimRequest &ping = pings.first();
        QCOMPARE(ping.method, QStringLiteral("GET"));
        QCOMPARE(ping.header("Accept"), QByteArray("application/json"));
        // Basic credentials are sent only when an API user is set, encoded from that user and the
        // API password.
        QCOMPARE(ping.header("Authorization"),
            scenario.apiUser.isEmpty()
                ? QByteArray()
                : "Basic " + QByteArray("schnittstelle:api-geheim").toBase64());
        // The apikey header carries the key as UTF-8; an empty key expects an empty value.
        QCOMPARE(ping.header("apikey"), scenario.apiKey.toUtf8());
    }
    const QList<SimRequest> rights = server.requestsFor(QStringLiteral("/api/userrights"));
    // Rights are fetched once after a good login and never otherwise.
    QCOMPARE(rights.size(), result.loginOk() ? 1 : 0);
    // The rights request asks for 500 entries per page.
    if (!rights.isEmpty())
        QCOMPARE(
            rights.first().query.queryItemValue(QStringLiteral("pagesize")), QStringLiteral("500"));
}

// Runs with a QCoreApplication, which gives blockingWait and the network an event loop without a
// GUI.
QTEST_GUILESS_MAIN(TestConnectionTest)
#include "tst_connection_test.moc"
