/*
 * Tests QvApiClient against a scripted SimHttpServer: the headers and JSON-RPC envelope it sends,
 * one shared login and its token, the single retry after 401, the QvException kinds and German
 * messages for server, transport, login and configuration failures, the claims read from the
 * token, slow-call reports and dispose. start runs each task detached and records its value or
 * QvException in a shared Outcome, and AWAIT spins the event loop until that Outcome is done. The
 * n-th login answers with a token signed n, so bearerOf(n) tells which login a request's token
 * came from.
 */
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "fault_proxy.h"
#include "http/sim_http_server.h"
#include "util/detached_task.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The same number as the qvuser_nr in kClaims, so it is what serviceUserNr should read after a
// login with those claims.
const QString kServiceUserNr = QStringLiteral("{5C2A1E40-0000-4000-8000-00000000AB12}");
// Its Base64url form holds "-" and "_" and needs padding, so the decoder's repairs are used.
const QByteArray kClaims = R"({"qvuser_nr":"{5C2A1E40-0000-4000-8000-00000000AB12}","x":"~~~?"})";
const QString kServicePassword = QStringLiteral("dienst-geheim");

// URL-safe Base64 without trailing equals signs, the form of a JWT segment.
QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A three-segment token of a fixed header, the given payload segment and sig followed by a number,
// so tokens with the same claims still differ.
QString jwt(const QByteArray &payloadSegment, int signature)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%1.sig%2")
        .arg(QString::fromLatin1(payloadSegment))
        .arg(signature);
}

// The token is inserted as is, so it must not contain quotes.
QByteArray loginBody(const QString &token)
{
    return QByteArray(R"({"token":")") + token.toUtf8() + "\"}";
}

/// Collects the end of a task started without waiting, so that a test can wait for it and
/// inspect its value or failure.
template <typename T>
struct Outcome
{
    // Set last, after value or error, so a test that sees done can read either.
    bool done = false;
    std::optional<T> value;
    std::optional<QvException> error;
};

template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        outcome->value = co_await std::move(task);
    } catch (const QvException &e) {
        outcome->error = e;
    }
    outcome->done = true;
}

template <typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    // Shared between the detached coroutine and the test, so the Outcome stays alive whichever
    // finishes first.
    auto outcome = std::make_shared<Outcome<T>>();
    DetachedTask::run(capture(std::move(task), outcome));
    return outcome;
}

/// The names of the headers this client sets, in the order they arrived, in lower case.
QStringList protocolHeaders(const SimRequest &request)
{
    // Only these names are kept, so headers added by Qt's network stack do not disturb the order
    // comparisons.
    static const QStringList known{ "accept", "authorization", "apikey", "jwtusername",
        "jwtpassword", "authentication", "content-type" };
    QStringList names;
    for (const auto &header : request.headers) {
        const QString name = QString::fromLatin1(header.first).toLower();
        if (known.contains(name))
            names << name;
    }
    return names;
}

quint16 closedPort()
{
    // Binds a free local port and closes it when probe goes out of scope, so nothing listens on
    // the returned port when it is handed back.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// Polls the done flag while processing events, for up to 10000 ms.
#define AWAIT(outcome) QTRY_VERIFY_WITH_TIMEOUT((outcome)->done, 10000)

class TestQvApiClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;

    void makeClient(QvApiClientOptions options = {})
    {
        // The settings are passed as a callback reading _settings, so a test can change them
        // between calls without a new client.
        _client = std::make_unique<QvApiClient>([this] { return _settings; }, std::move(options));
    }

    /// Every login succeeds with its own token: the n-th login returns signature n.
    void scriptLogins(std::chrono::milliseconds delay = 0ms)
    {
        // n counts the logins the server has recorded at answer time, this one included, so the
        // first login answers with signature 1.
        SimScript script = SimScript::answerWith([this](const SimRequest &) {
            const int n = static_cast<int>(logins().size());
            return SimResponse::json(200, loginBody(jwt(base64Url(kClaims), n)));
        });
        // A delay keeps a login pending, for tests that start calls while it is still running.
        script.delay = delay;
        _server->script(QStringLiteral("/api/login"), script);
    }

    QList<SimRequest> logins() const { return _server->requestsFor(QStringLiteral("/api/login")); }

    // The authentication header of a request that uses the token from the given login.
    static QByteArray bearerOf(int login)
    {
        return "bearer " + jwt(base64Url(kClaims), login).toUtf8();
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void headersByAccountSettings_data();
    void headersByAccountSettings();
    void envelopeAndIds();
    void settingsAreReadForEveryRequest();
    void concurrentCallsShareOneLogin();
    void invalidateSessionForgetsPendingLogin();
    void unauthorizedLogsInAgainOnce_data();
    void unauthorizedLogsInAgainOnce();
    void rpcFailures_data();
    void rpcFailures();
    void getAnswers_data();
    void getAnswers();
    void getEncodesQuery();
    void transportFailures_data();
    void transportFailures();
    void tokenClaims_data();
    void tokenClaims();
    void tokenExpiry_data();
    void tokenExpiry();
    void loginFailures_data();
    void loginFailures();
    void incompleteSettings_data();
    void incompleteSettings();
    void checkCredentialsLeavesOwnToken();
    void slowCalls_data();
    void slowCalls();
    void disposeEndsCallsInFlight();
};

void TestQvApiClient::init()
{
    _server = std::make_unique<SimHttpServer>();
    QVERIFY(_server->listen() != 0);
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(kServicePassword);
    // Each test starts with logins that succeed; a test needing other login answers clears the
    // scripts first.
    scriptLogins();
    makeClient();
}

void TestQvApiClient::cleanup()
{
    _client.reset();
    _server.reset();
}

void TestQvApiClient::headersByAccountSettings_data()
{
    QTest::addColumn<QString>("apiUser");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QStringList>("base");

    // The base headers follow the account settings: accept always, authorization only with an API
    // login, apikey whenever a key is set, and they come in that order before the protocol
    // headers.
    QTest::newRow("neither API login nor key") << ""
                                               << "" << QStringList{ "accept" };
    QTest::newRow("key only") << ""
                              << "k-123" << QStringList{ "accept", "apikey" };
    QTest::newRow("API login and key")
        << "api"
        << "k-123" << QStringList{ "accept", "authorization", "apikey" };
}

void TestQvApiClient::headersByAccountSettings()
{
    QFETCH(QString, apiUser);
    QFETCH(QString, apiKey);
    QFETCH(QStringList, base);
    // The API password holds a colon and a non-ASCII letter; the check below expects it unchanged
    // inside the Basic credentials.
    _settings = _settings.withApiUser(apiUser)
                    .withApiPassword(QStringLiteral("päss:wort"))
                    .withApiKey(apiKey);
    _server->script(QStringLiteral("Ping"), SimScript::answer(200, R"({"result":true})"));

    auto rpc = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(rpc);
    QVERIFY(rpc->value);
    auto get = start(_client->get(QStringLiteral("/api/ping")));
    AWAIT(get);

    const QList<SimRequest> requests = _server->requests();
    // A login, then the rpc, then the get, which reuses the first login's token.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(protocolHeaders(requests.at(0)), base + QStringList({ "jwtusername", "jwtpassword" }));
    QCOMPARE(
        protocolHeaders(requests.at(1)), base + QStringList({ "authentication", "content-type" }));
    QCOMPARE(protocolHeaders(requests.at(2)), base + QStringList({ "authentication" }));

    for (const SimRequest &request : requests) {
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        if (!apiUser.isEmpty())
            QCOMPARE(
                request.header("Authorization"), "Basic " + QByteArray("api:päss:wort").toBase64());
        if (!apiKey.isEmpty())
            QCOMPARE(request.header("apikey"), apiKey.toUtf8());
    }
    QCOMPARE(requests.at(0).method, QStringLiteral("POST"));
    QCOMPARE(requests.at(0).header("jwtusername"), QByteArray("terminal"));
    QCOMPARE(requests.at(0).header("jwtpassword"), kServicePassword.toUtf8());
    // The login carries its credentials only in headers and sends an empty body.
    QVERIFY(requests.at(0).body.isEmpty());
    QCOMPARE(requests.at(1).header("authentication"), bearerOf(1));
    QCOMPARE(requests.at(1).header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(requests.at(2).method, QStringLiteral("GET"));
    QCOMPARE(requests.at(2).header("authentication"), bearerOf(1));
}

void TestQvApiClient::envelopeAndIds()
{
    // The first answer is used once; after it the second script answers, without a result member.
    _server->script(QStringLiteral("GetUsername"),
        SimScript::answer(200, R"({"jsonrpc":"2.0","result":{"username":"Anna"},"id":1})").once());
    _server->script(
        QStringLiteral("GetUsername"), SimScript::answer(200, R"({"jsonrpc":"2.0","id":2})"));
    // Given out of alphabetical order: the members go out as given.
    const OrderedJsonObject params{ { QStringLiteral("user_nr"), QStringLiteral("{AB}") },
        { QStringLiteral("a"), 1 } };

    auto first = start(_client->rpc(QStringLiteral("GetUsername"), params));
    AWAIT(first);
    QVERIFY(first->value);
    QCOMPARE(first->value->toObject().value("username").toString(), QStringLiteral("Anna"));
    auto second = start(_client->rpc(QStringLiteral("GetUsername"), params));
    AWAIT(second);
    QVERIFY(second->value);
    // An answer without a result member gives an undefined value, not an error.
    QVERIFY(second->value->isUndefined());

    const QList<SimRequest> calls = _server->requestsFor(QStringLiteral("GetUsername"));
    QCOMPARE(calls.size(), 2);
    // The id goes up by one with each call from 1, and params keep the order they were given in.
    QCOMPARE(calls.at(0).body,
        QByteArray(
            R"({"jsonrpc":"2.0","method":"GetUsername","params":{"user_nr":"{AB}","a":1},"id":1})"));
    QCOMPARE(calls.at(1).body,
        QByteArray(
            R"({"jsonrpc":"2.0","method":"GetUsername","params":{"user_nr":"{AB}","a":1},"id":2})"));
    QCOMPARE(logins().size(), 1);
    // The held token must survive its use: the second call carries it as well.
    QVERIFY(calls.at(0).header("authentication").size() > QByteArray("bearer ").size());
    QCOMPARE(calls.at(1).header("authentication"), calls.at(0).header("authentication"));
}

void TestQvApiClient::settingsAreReadForEveryRequest()
{
    _server->script(QStringLiteral("Ping"), SimScript::answer(200, R"({"result":1})"));
    auto first = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(first);
    // Changed between calls; the second call must send the new key with the same client.
    _settings = _settings.withApiKey(QStringLiteral("neu"));
    auto second = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(second);

    const QList<SimRequest> calls = _server->requestsFor(QStringLiteral("Ping"));
    QCOMPARE(calls.size(), 2);
    QVERIFY(!calls.at(0).hasHeader("apikey"));
    QCOMPARE(calls.at(1).header("apikey"), QByteArray("neu"));
}

void TestQvApiClient::concurrentCallsShareOneLogin()
{
    _server->clearScripts();
    // The login is held back 100 ms, so both calls start while it is pending.
    scriptLogins(100ms);
    _server->script(QStringLiteral("Ping"), SimScript::answer(200, R"({"result":1})"));

    auto a = start(_client->rpc(QStringLiteral("Ping")));
    auto b = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(a);
    AWAIT(b);
    QVERIFY(a->value && b->value);
    // Both calls waited on the same login and carry its token.
    QCOMPARE(logins().size(), 1);
    const QList<SimRequest> calls = _server->requestsFor(QStringLiteral("Ping"));
    QCOMPARE(calls.size(), 2);
    for (const SimRequest &call : calls)
        QCOMPARE(call.header("authentication"), bearerOf(1));
    QVERIFY(calls.at(0).body != calls.at(1).body); // each with its own id
}

void TestQvApiClient::invalidateSessionForgetsPendingLogin()
{
    _server->clearScripts();
    // The first login is held 150 ms, long enough to invalidate the session and change the user
    // while it runs.
    scriptLogins(150ms);
    _server->script(QStringLiteral("Ping"), SimScript::answer(200, R"({"result":1})"));

    auto before = start(_client->rpc(QStringLiteral("Ping")));
    // Waits until that login has reached the server before invalidating.
    QTRY_COMPARE(logins().size(), 1);
    _client->invalidateSession();
    _settings = _settings.withServiceUser(QStringLiteral("terminal2"));
    auto after = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(before);
    AWAIT(after);

    // The call started before invalidation still succeeds.
    QVERIFY(before->value && after->value);
    QCOMPARE(logins().size(), 2);
    // The second login uses the user set after invalidation.
    QCOMPARE(logins().at(1).header("jwtusername"), QByteArray("terminal2"));
    // The forgotten login's token is not kept: the next call uses the fresh one.
    auto next = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(next);
    QCOMPARE(logins().size(), 2);
    QCOMPARE(
        _server->requestsFor(QStringLiteral("Ping")).last().header("authentication"), bearerOf(2));
}

void TestQvApiClient::unauthorizedLogsInAgainOnce_data()
{
    QTest::addColumn<bool>("viaGet");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    const QByteArray ok = R"({"result":7,"value":7})";
    // A first 401 leads to one new login and one retry; a second 401 ends the call with a server
    // error whose message comes from an error object if present, or else from a default that
    // differs for rpc and get.
    QTest::newRow("rpc 401 then ok") << false << QList<int>{ 401, 200 } << ok << "";
    QTest::newRow("rpc 401 twice") << false << QList<int>{ 401, 401 } << QByteArray("{}")
                                   << "Der Server hat die Anfrage abgelehnt.";
    QTest::newRow("rpc 401 twice with an error object")
        << false << QList<int>{ 401, 401 }
        << QByteArray(R"({"error":{"message":"Token abgelaufen"}})") << "Token abgelaufen";
    QTest::newRow("get 401 then ok") << true << QList<int>{ 401, 200 } << ok << "";
    QTest::newRow("get 401 twice") << true << QList<int>{ 401, 401 } << QByteArray("{}")
                                   << "Die Daten konnten nicht geladen werden.";
}

void TestQvApiClient::unauthorizedLogsInAgainOnce()
{
    QFETCH(bool, viaGet);
    QFETCH(QList<int>, statuses);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    const QString key = viaGet ? QStringLiteral("/api/values") : QStringLiteral("Values");
    // Each status is answered once, in the given order.
    for (int status : statuses)
        _server->script(key, SimScript::answer(status, body).once());

    auto call = viaGet ? start(_client->get(key)) : start(_client->rpc(key));
    AWAIT(call);

    QCOMPARE(logins().size(), 2);
    const QList<SimRequest> calls = _server->requestsFor(key);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).header("authentication"), bearerOf(1));
    QCOMPARE(calls.at(1).header("authentication"), bearerOf(2));
    // The retry is a new rpc with the next id.
    if (!viaGet)
        QVERIFY(calls.at(1).body.endsWith(R"("id":2})"));
    if (message.isEmpty()) {
        QVERIFY(call->value);
        // For get the whole body is the value, for rpc only its result member.
        QCOMPARE(viaGet ? call->value->toObject().value("value") : *call->value, QJsonValue(7));
    } else {
        QVERIFY(call->error);
        QCOMPARE(call->error->kind(), QvErrorKind::server);
        QCOMPARE(call->error->message(), message);
    }
}

void TestQvApiClient::rpcFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");

    const QString adminText = QStringLiteral(
        "Die Buchung konnte nicht ausgeführt werden. Bitte den Administrator verständigen.");
    // The message is trimmed while the detail keeps the raw text after RPC and the method name; an
    // error object wins over any status.
    QTest::newRow("error object wins over status 500")
        << 500 << QByteArray(R"({"error":{"message":"  Keine offene Stempelung "}})")
        << "Keine offene Stempelung"
        << "RPC WTPunchOut:   Keine offene Stempelung ";
    // A blank or missing error message gives the default, while the detail keeps the raw blanks or
    // nothing.
    QTest::newRow("blank error message") << 200 << QByteArray(R"({"error":{"message":"   "}})")
                                         << "Die Buchung konnte nicht ausgeführt werden."
                                         << "RPC WTPunchOut:    ";
    QTest::newRow("error without message") << 200 << QByteArray(R"({"error":{"code":-1}})")
                                           << "Die Buchung konnte nicht ausgeführt werden."
                                           << "RPC WTPunchOut: ";
    // A message shaped like an exception class name followed by a colon gives the administrator
    // text, while one starting in lower case passes through as the server's own sentence; an
    // unknown-method message also gives the administrator text.
    QTest::newRow("exception class name")
        << 200 << QByteArray(R"({"error":{"message":"EAccessViolation: Exception at 0041A2"}})")
        << adminText << "RPC WTPunchOut: EAccessViolation: Exception at 0041A2";
    QTest::newRow("lower-case e is the server's own sentence")
        << 200 << QByteArray(R"({"error":{"message":"eine Exception trat auf"}})")
        << "eine Exception trat auf"
        << "RPC WTPunchOut: eine Exception trat auf";
    QTest::newRow("unknown method")
        << 200
        << QByteArray(
               R"({"error":{"message":"Method WTPunchOut not found. The method does not exist"}})")
        << adminText << "RPC WTPunchOut: Method WTPunchOut not found. The method does not exist";
    // A missing right is found in any letter case; a right number from the catalogue is named with
    // its right, any other is quoted by number.
    QTest::newRow("missing right in lower case")
        << 403
        << QByteArray(
               R"({"error":{"message":"Access denied, right_nr: {a5412a21-7d1c-4918-8225-0ff0b05655a9}"}})")
        << "Dem Systemkonto des Terminals fehlt das Recht, Kommt, Geht und Pause buchen. Ein "
           "Administrator muss \"R_WORKTIME_CANSTARTSTOP\" freigeben."
        << "RPC WTPunchOut: Access denied, right_nr: {a5412a21-7d1c-4918-8225-0ff0b05655a9}";
    QTest::newRow("missing right not in the catalogue")
        << 200
        << QByteArray(R"({"error":{"message":"right_nr:{12345678-90ab-CDEF-1234-567890ABCDEF}"}})")
        << "Dem Systemkonto des Terminals fehlt ein Recht "
           "({12345678-90ab-CDEF-1234-567890ABCDEF}). "
           "Bitte den Administrator verständigen."
        << "RPC WTPunchOut: right_nr:{12345678-90ab-CDEF-1234-567890ABCDEF}";
    // A refusing status without an error object puts HTTP and the status into the detail.
    QTest::newRow("refused status without error")
        << 503 << QByteArray(R"({"result":1})") << "Der Server hat die Anfrage abgelehnt."
        << "RPC WTPunchOut: HTTP 503";
    // A body that is not a JSON object gives the unexpected-answer message, with the raw body as
    // detail.
    QTest::newRow("list body") << 200 << QByteArray("[1,2]")
                               << "Der Server hat unerwartet geantwortet."
                               << "[1,2]";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>Fehler</html>")
                              << "Der Server hat unerwartet geantwortet."
                              << "<html>Fehler</html>";
    QTest::newRow("empty body") << 200 << QByteArray() << "Der Server hat unerwartet geantwortet."
                                << "";
}

void TestQvApiClient::rpcFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    _server->script(QStringLiteral("WTPunchOut"), SimScript::answer(status, body));

    auto call = start(_client->rpc(QStringLiteral("WTPunchOut")));
    AWAIT(call);
    QVERIFY(call->error);
    QCOMPARE(call->error->kind(), QvErrorKind::server);
    QCOMPARE(call->error->message(), message);
    QCOMPARE(call->error->detail(), detail);
    // text joins message and detail in parentheses, or is the message alone when the detail is
    // empty.
    QCOMPARE(call->error->text(), detail.isEmpty() ? message : message + " (" + detail + ")");
    // None of these failures causes a second login.
    QCOMPARE(logins().size(), 1);
}

void TestQvApiClient::getAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("detail");

    // Unlike rpc, get returns the parsed body itself; an empty, non-JSON or multi-value body gives
    // an undefined value rather than an error.
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("empty body is none") << 200 << QByteArray() << none << "";
    QTest::newRow("not JSON is none") << 200 << QByteArray("OK") << none << "";
    QTest::newRow("two values are none") << 200 << QByteArray("1,2") << none << "";
    QTest::newRow("list") << 200 << QByteArray(R"([{"a":1}])")
                          << QJsonValue(QJsonArray{ QJsonObject{ { "a", 1 } } }) << "";
    QTest::newRow("plain number") << 200 << QByteArray("42") << QJsonValue(42) << "";
    // An error status gives a detail of GET, the path, HTTP and the status, followed by the
    // message or detailedmessage member, or by the raw text of a non-JSON body.
    QTest::newRow("404 with message") << 404 << QByteArray(R"({"message":"nicht da"})") << none
                                      << "GET /api/values: HTTP 404 nicht da";
    QTest::newRow("500 with detailed message")
        << 500 << QByteArray(R"({"detailedmessage":"DB weg"})") << none
        << "GET /api/values: HTTP 500 DB weg";
    QTest::newRow("503 with text")
        << 503 << QByteArray("Wartung") << none << "GET /api/values: HTTP 503 Wartung";
    QTest::newRow("404 without body")
        << 404 << QByteArray() << none << "GET /api/values: HTTP 404 ";
}

void TestQvApiClient::getAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QJsonValue, value);
    QFETCH(QString, detail);
    _server->script(QStringLiteral("/api/values"), SimScript::answer(status, body));

    auto call = start(_client->get(QStringLiteral("/api/values")));
    AWAIT(call);
    if (detail.isEmpty()) {
        QVERIFY(call->value);
        QCOMPARE(*call->value, value);
    } else {
        QVERIFY(call->error);
        QCOMPARE(call->error->kind(), QvErrorKind::server);
        QCOMPARE(call->error->message(), QStringLiteral("Die Daten konnten nicht geladen werden."));
        QCOMPARE(call->error->detail(), detail);
    }
}

void TestQvApiClient::getEncodesQuery()
{
    _server->script(QStringLiteral("/api/worktimetotals"), SimScript::answer(200, "[]"));
    // Values with a plus sign, braces, an ampersand, a blank and a non-ASCII letter, each of which
    // must come back unchanged after decoding.
    const QMap<QString, QString> query{ { "from", "2026-03-01T00:00:00+01:00" },
        { "user_nr", "{AB-12}" }, { "name", "Mayer & Söhne" } };

    auto call = start(_client->get(QStringLiteral("/api/worktimetotals"), query));
    AWAIT(call);
    QVERIFY(call->value);

    const SimRequest request = _server->requestsFor(QStringLiteral("/api/worktimetotals")).first();
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        QCOMPARE(request.query.queryItemValue(it.key(), QUrl::FullyDecoded), it.value());
    // A bare "+" would reach a form-decoding server as a blank.
    QVERIFY(request.query.toString(QUrl::FullyEncoded).contains("%2B01"));
}

void TestQvApiClient::transportFailures_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("hasDetail");

    const QString noConnection
        = QStringLiteral("Keine Verbindung zum Server. Bitte den Administrator verständigen.");
    // Only a timeout has its own message and no detail; every other transport failure shares the
    // connection message and has a detail.
    QTest::newRow("no answer in time")
        << "timeout"
        << "Der Server antwortet nicht. Bitte in einem Moment erneut versuchen." << false;
    QTest::newRow("connection refused") << "refused" << noConnection << true;
    QTest::newRow("connection dropped") << "dropped" << noConnection << true;
    QTest::newRow("malformed address") << "malformed" << noConnection << true;
    QTest::newRow("answer cut after the headers") << "truncate" << noConnection << true;
    QTest::newRow("connection reset mid-answer") << "reset" << noConnection << true;
}

void TestQvApiClient::transportFailures()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    QFETCH(bool, hasDetail);
    std::unique_ptr<FaultProxy> proxy;
    if (situation == "timeout") {
        // A 150 ms client timeout against an answer delayed by 3 s.
        makeClient({ .timeout = 150ms });
        _server->script(QStringLiteral("Ping"), SimScript::delayed(3s));
    } else if (situation == "refused") {
        _settings = _settings.withBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    } else if (situation == "dropped") {
        _server->script(QStringLiteral("Ping"), SimScript::dropped());
    } else if (situation == "truncate" || situation == "reset") {
        _server->script(QStringLiteral("Ping"),
            SimScript::answer(200, R"({"jsonrpc":"2.0","result":"eine ganze Antwort","id":1})"));
        proxy = std::make_unique<FaultProxy>(_server->port());
        QVERIFY(proxy->listen());
        // The login passes; every answer after it breaks. Qt sends a request again when its
        // connection breaks before the first byte of the answer, as a reset can do on a busy
        // machine; that request must break too.
        proxy->setFault(
            situation == "truncate" ? FaultProxy::Fault::truncate : FaultProxy::Fault::reset, -1,
            1);
        _settings = _settings.withBaseUrl(proxy->baseUrl());
    } else {
        // The scheme lacks its colon, so the address cannot be used.
        _settings = _settings.withBaseUrl(QStringLiteral("htp//127.0.0.1:%1").arg(_server->port()));
    }

    auto call = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(call);
    QVERIFY(call->error);
    QCOMPARE(call->error->kind(), QvErrorKind::network);
    QCOMPARE(call->error->message(), message);
    QCOMPARE(call->error->hasDetail(), hasDetail);
    // No error text may contain the service password, whatever the failure.
    QVERIFY(!call->error->text().contains(kServicePassword));
}

void TestQvApiClient::tokenClaims_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("serviceUserNr");

    // qvuser_nr is read from the payload, a number becomes its text, and any unreadable token
    // gives an empty string instead of an error.
    QTest::newRow("claim as text") << jwt(base64Url(kClaims), 1) << kServiceUserNr;
    QTest::newRow("claim as number") << jwt(base64Url(R"({"qvuser_nr":42})"), 1) << "42";
    QTest::newRow("claim missing") << jwt(base64Url(R"({"sub":"terminal"})"), 1) << "";
    QTest::newRow("one segment") << "opaque-token"
                                 << "";
    QTest::newRow("payload not Base64") << jwt("!!*?", 1) << "";
    QTest::newRow("payload not JSON") << jwt(base64Url("kein JSON"), 1) << "";
    QTest::newRow("payload a list") << jwt(base64Url("[1]"), 1) << "";
    QTest::newRow("payload not UTF-8") << jwt(base64Url("{\"qvuser_nr\":\"\xff\"}"), 1) << "";
}

void TestQvApiClient::tokenClaims()
{
    QFETCH(QString, token);
    QFETCH(QString, serviceUserNr);
    _server->clearScripts();
    _server->script(QStringLiteral("/api/login"), SimScript::answer(200, loginBody(token)));

    auto login = start(_client->login());
    AWAIT(login);
    QVERIFY(login->value);
    QCOMPARE(*login->value, token);
    QCOMPARE(_client->serviceUserNr(), serviceUserNr);
    // Invalidating the session also forgets the service user number.
    _client->invalidateSession();
    QCOMPARE(_client->serviceUserNr(), QString());
}

void TestQvApiClient::tokenExpiry_data()
{
    QTest::addColumn<QByteArray>("claims");
    QTest::addColumn<QDateTime>("expiry");

    const QDateTime stated = QDateTime::fromSecsSinceEpoch(1797435085);
    // exp is read as a JSON number of seconds with any fraction dropped; text, a missing member,
    // and values too large for a date or for an integer give no expiry.
    QTest::newRow("seconds") << QByteArray(R"({"exp":1797435085})") << stated;
    QTest::newRow("fraction") << QByteArray(R"({"exp":1797435085.75})") << stated;
    QTest::newRow("as text") << QByteArray(R"({"exp":"1797435085"})") << QDateTime();
    QTest::newRow("missing") << QByteArray(R"({"qvuser_nr":42})") << QDateTime();
    QTest::newRow("beyond the dates") << QByteArray(R"({"exp":179743501797406285})") << QDateTime();
    QTest::newRow("beyond any integer") << QByteArray(R"({"exp":1e300})") << QDateTime();
}

void TestQvApiClient::tokenExpiry()
{
    QFETCH(QByteArray, claims);
    QFETCH(QDateTime, expiry);
    _server->clearScripts();
    _server->script(
        QStringLiteral("/api/login"), SimScript::answer(200, loginBody(jwt(base64Url(claims), 1))));

    auto login = start(_client->login());
    AWAIT(login);
    QVERIFY(login->value);
    QCOMPARE(_client->tokenExpiry().has_value(), expiry.isValid());
    if (expiry.isValid())
        QCOMPARE(*_client->tokenExpiry(), expiry);
}

void TestQvApiClient::loginFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");

    const QString refused = QStringLiteral(
        "Das Terminal konnte sich nicht am Server anmelden. Bitte den Administrator verständigen.");
    const QString noToken = QStringLiteral("Der Server hat kein gültiges Anmelde-Token geliefert.");
    // A refused login gives the refused message with its message member as detail; a successful
    // status without a usable text token gives the no-token message.
    QTest::newRow("refused with message") << 401 << QByteArray(R"({"message":"Benutzer gesperrt"})")
                                          << refused << "Benutzer gesperrt";
    QTest::newRow("refused without body") << 403 << QByteArray() << refused << "";
    QTest::newRow("no token member") << 200 << QByteArray(R"({"ok":true})") << noToken << "";
    QTest::newRow("empty token") << 200 << QByteArray(R"({"token":""})") << noToken << "";
    QTest::newRow("token not a text") << 200 << QByteArray(R"({"token":12})") << noToken << "";
    QTest::newRow("not JSON") << 200 << QByteArray("token=abc") << noToken << "";
}

void TestQvApiClient::loginFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    _server->clearScripts();
    _server->script(QStringLiteral("/api/login"), SimScript::answer(status, body));

    // Both attempts fail the same way and each sends its own login.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        auto call = start(_client->rpc(QStringLiteral("Ping")));
        AWAIT(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->kind(), QvErrorKind::authentication);
        QCOMPARE(call->error->message(), message);
        QCOMPARE(call->error->detail(), detail);
        // A failed login is not remembered: the next call tries again.
        QCOMPARE(logins().size(), attempt);
    }
    // No call gets past the failed login.
    QVERIFY(_server->requestsFor(QStringLiteral("Ping")).isEmpty());
}

void TestQvApiClient::incompleteSettings_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("no address") << "baseUrl";
    QTest::newRow("no service user") << "serviceUser";
    QTest::newRow("no service password") << "servicePassword";
}

void TestQvApiClient::incompleteSettings()
{
    QFETCH(QString, field);
    // Each row empties one of the three settings a request needs.
    if (field == "baseUrl")
        _settings = _settings.withBaseUrl({});
    else if (field == "serviceUser")
        _settings = _settings.withServiceUser({});
    else
        _settings = _settings.withServicePassword({});

    auto call = start(_client->get(QStringLiteral("/api/ping")));
    AWAIT(call);
    QVERIFY(call->error);
    QCOMPARE(call->error->kind(), QvErrorKind::configuration);
    QCOMPARE(call->error->text(),
        QStringLiteral("Das Terminal ist nicht eingerichtet. Es fehlen Serveradresse oder "
                       "Zugangsdaten. Bitte den Administrator verständigen."));
    // The settings check runs before any request, the login included.
    QVERIFY(_server->requests().isEmpty());
}

void TestQvApiClient::checkCredentialsLeavesOwnToken()
{
    _server->script(QStringLiteral("Ping"), SimScript::answer(200, R"({"result":1})"));
    auto first = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(first);
    _server->clearScripts();
    _server->script(QStringLiteral("Ping"), SimScript::answer(200, R"({"result":1})"));
    // Only the credentials check meets this 401; the service login is not repeated.
    _server->script(
        QStringLiteral("/api/login"), SimScript::answer(401, R"({"message":"Noch 2 Versuche"})"));

    auto check = start(_client->checkCredentials(QStringLiteral("anna"), QStringLiteral("pw")));
    AWAIT(check);
    // A refusal comes back as status and body, not as an exception.
    QVERIFY(check->value);
    QCOMPARE(check->value->status, 401);
    QCOMPARE(check->value->body, QByteArray(R"({"message":"Noch 2 Versuche"})"));
    QCOMPARE(logins().last().header("jwtusername"), QByteArray("anna"));
    QCOMPARE(logins().last().header("jwtpassword"), QByteArray("pw"));

    auto second = start(_client->rpc(QStringLiteral("Ping")));
    AWAIT(second);
    QVERIFY(second->value);
    // The second Ping needs no new login: it still carries the token from login 1, and the service
    // user number is unchanged.
    QCOMPARE(logins().size(), 2);
    QCOMPARE(
        _server->requestsFor(QStringLiteral("Ping")).last().header("authentication"), bearerOf(1));
    QCOMPARE(_client->serviceUserNr(), kServiceUserNr);
}

void TestQvApiClient::slowCalls_data()
{
    QTest::addColumn<bool>("viaGet");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("thresholdMs");
    QTest::addColumn<QStringList>("reported");

    // A call taking at least the threshold is reported with its method name, or GET and the path,
    // even when it fails; a quick call is not reported.
    QTest::newRow("slow rpc") << false << 200 << 100 << QStringList{ "WTGetUserStatus" };
    QTest::newRow("slow failing get") << true << 500 << 100 << QStringList{ "GET /api/values" };
    QTest::newRow("quick call") << false << 200 << 60000 << QStringList{};
}

void TestQvApiClient::slowCalls()
{
    QFETCH(bool, viaGet);
    QFETCH(int, status);
    QFETCH(int, thresholdMs);
    QFETCH(QStringList, reported);
    const std::chrono::milliseconds threshold(thresholdMs);
    QStringList labels;
    QList<std::chrono::milliseconds> elapsed;
    makeClient({ .onSlowCall =
                     [&](const QString &label, std::chrono::milliseconds took) {
                         labels << label;
                         elapsed << took;
                     },
        .slowCallThreshold = threshold });
    const QString key = viaGet ? QStringLiteral("/api/values") : QStringLiteral("WTGetUserStatus");
    SimScript answer = SimScript::answer(status, R"({"result":1})");
    // Slow rows delay the answer by twice the threshold, 200 ms for a 100 ms threshold; the 60000
    // ms row gets no delay.
    answer.delay = thresholdMs < 1000 ? 2 * threshold : 0ms;
    _server->script(key, answer);

    auto call = viaGet ? start(_client->get(key)) : start(_client->rpc(key));
    AWAIT(call);
    QCOMPARE(call->error.has_value(), status != 200);
    QCOMPARE(labels, reported);
    // Each reported duration is at least the threshold.
    for (std::chrono::milliseconds took : elapsed)
        QVERIFY(took >= threshold);
}

void TestQvApiClient::disposeEndsCallsInFlight()
{
    _server->script(QStringLiteral("Ping"), SimScript::delayed(5s));
    auto call = start(_client->rpc(QStringLiteral("Ping")));
    // Waits until the call is at the server, so dispose meets it in flight.
    QTRY_COMPARE(_server->requestsFor(QStringLiteral("Ping")).size(), 1);
    // dispose ends the waiting call with a network error instead of leaving it to the answer
    // delayed by 5 s.
    _client->dispose();
    AWAIT(call);
    QVERIFY(call->error);
    QCOMPARE(call->error->kind(), QvErrorKind::network);
}

QTEST_GUILESS_MAIN(TestQvApiClient)
#include "tst_qv_api_client.moc"
