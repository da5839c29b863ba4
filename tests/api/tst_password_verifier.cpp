/*
 * Tests PasswordVerifier, which checks an employee's password through a login request of its own,
 * and PasswordCheck, which turns the server's answer into ok, a German message and an optional
 * count of tries left. The parsing rules are tested on PasswordCheck's static helpers; the rest
 * runs against a simulated HTTP server backed by a demo company read from file and driven by a
 * manual clock. init builds clock, company, server, settings and client in that order, each
 * needing the one before, and cleanup releases them in reverse.
 */
#include "api/password_verifier.h"
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "company/company_backend.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "util/blocking_wait.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <memory>
#include <optional>

using namespace PunchTestSupport;

namespace {

/// Demo employees and their password, as the demo company stores them.
const QString kDemoPassword = QStringLiteral("demo1234");

// The login name varies per test; the personnel number changes only when a second account must be
// told apart.
Employee employee(const QString &loginName, int persnr = 4711)
{
    return Employee::fromJson({ { "user_nr", "{0A1B2C3D-0000-4000-8000-000000004711}" },
        { "username", "Anna Müller" }, { "persnr", persnr }, { "loginname", loginName } });
}

// A compact JSON body with a single message member, the shape the count is read from.
QByteArray messageBody(const QString &message)
{
    return QJsonDocument(QJsonObject{ { "message", message } }).toJson(QJsonDocument::Compact);
}

} // namespace

class TestPasswordVerifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void triesLeftIn_data();
    void triesLeftIn();
    void refusedAnswer_data();
    void refusedAnswer();
    void acceptedAnswer();

    void refusedWithoutAskingTheServer_data();
    void refusedWithoutAskingTheServer();
    void attemptLeavesTheTerminalTokenAlone();
    void serverCountsDownAndLocksTheAccount();
    void rightPasswordStartsTheServerCountAfresh();
    void unreachableServerThrows();

private:
    PasswordCheck verify(const Employee &who, const QString &password);
    int loginRequests() const;

    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
};

void TestPasswordVerifier::init()
{
    _clock = std::make_unique<ManualClock>(
        QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin")));
    QString error;
    _company = CompanyBackend::fromFile(QStringLiteral(QV_DEMO_COMPANY), _clock->clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    _server = std::make_unique<SimHttpServer>(_company.get());
    QVERIFY(_server->listen() != 0);
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(QStringLiteral("terminal-demo"));
    // The client reads its settings through this callback, so it always sees the current
    // _settings.
    _client = std::make_unique<QvApiClient>([this] { return _settings; });
}

void TestPasswordVerifier::cleanup()
{
    _client.reset();
    _server.reset();
    _company.reset();
    _clock.reset();
}

// A fresh verifier for each attempt, awaited to completion; counting wrong tries across attempts
// is left to the server, as the countdown tests show.
PasswordCheck TestPasswordVerifier::verify(const Employee &who, const QString &password)
{
    PasswordVerifier verifier(*_client);
    return blockingWait(verifier.verifyPassword(who, password));
}

int TestPasswordVerifier::loginRequests() const
{
    // The number of login requests the server has seen, used to prove that a refusal happened
    // without asking it.
    return int(_server->requestsFor(QStringLiteral("/api/login")).size());
}

void TestPasswordVerifier::triesLeftIn_data()
{
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<int>("triesLeft"); // -1: none

    // The count is the first run of digits followed, after any whitespace including a line break,
    // by the words more tries; digits joined to the words, spelled-out numbers or another word
    // order give no count.
    QTest::newRow("refusal of the server")
        << "Wrong username or password. 5 more tries before the account is locked." << 5;
    QTest::newRow("several blanks and a line break") << "still 2 \n  more tries" << 2;
    QTest::newRow("several digits") << "12 more tries" << 12;
    QTest::newRow("zero") << "0 more tries" << 0;
    QTest::newRow("first number counts") << "3 more tries, then 9 more tries" << 3;
    QTest::newRow("account locked")
        << "Wrong username or password. The account is now locked." << -1;
    QTest::newRow("number in words") << "five more tries" << -1;
    QTest::newRow("no blank before the words") << "5more tries" << -1;
    QTest::newRow("other words") << "5 tries more" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestPasswordVerifier::triesLeftIn()
{
    QFETCH(QString, serverText);
    QFETCH(int, triesLeft);
    // In the table, -1 stands for no count.
    const std::optional<int> expected
        = triesLeft < 0 ? std::nullopt : std::optional<int>(triesLeft);
    QCOMPARE(PasswordCheck::triesLeftIn(serverText), expected);
}

void TestPasswordVerifier::refusedAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("triesLeft"); // -1: none

    const QString plain = QStringLiteral("Das Kennwort stimmt nicht.");
    // Counts of 3 or more give a short sentence, 2 and below add the warning that the account will
    // be locked; a 403 is read like a 401.
    QTest::newRow("5 more tries") << 401 << messageBody("Wrong. 5 more tries before the lock.")
                                  << "Das Kennwort stimmt nicht. Noch 5 Versuche." << 5;
    QTest::newRow("3 more tries") << 401 << messageBody("3 more tries")
                                  << "Das Kennwort stimmt nicht. Noch 3 Versuche." << 3;
    QTest::newRow("2 more tries warns of the lock")
        << 401 << messageBody("2 more tries")
        << "Das Kennwort stimmt nicht. Noch 2 Versuch(e), danach wird das Konto gesperrt." << 2;
    QTest::newRow("1 more tries warns of the lock")
        << 403 << messageBody("1 more tries")
        << "Das Kennwort stimmt nicht. Noch 1 Versuch(e), danach wird das Konto gesperrt." << 1;
    // The count comes only from a text message member of a JSON object: a count in another member,
    // a non-text message, plain text, a list, undecodable bytes or an empty body all give the
    // plain refusal with no count.
    QTest::newRow("message without a count")
        << 401 << messageBody("Wrong password.") << plain << -1;
    QTest::newRow("count only outside the message")
        << 401 << QByteArray(R"({"message":"Wrong.","detailedmessage":"4 more tries"})") << plain
        << -1;
    QTest::newRow("message not a text") << 401 << QByteArray(R"({"message":4})") << plain << -1;
    QTest::newRow("plain text body") << 401 << QByteArray("5 more tries") << plain << -1;
    QTest::newRow("JSON list") << 401 << QByteArray(R"(["5 more tries"])") << plain << -1;
    QTest::newRow("not UTF-8") << 401 << QByteArray("\xff\xfe{") << plain << -1;
    QTest::newRow("empty body of a server error") << 500 << QByteArray() << plain << -1;
}

void TestPasswordVerifier::refusedAnswer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(int, triesLeft);
    const PasswordCheck check = PasswordCheck::fromAnswer({ status, body });
    QVERIFY(!check.ok());
    QCOMPARE(check.message(), message);
    QCOMPARE(check.triesLeft(), triesLeft < 0 ? std::nullopt : std::optional<int>(triesLeft));
}

void TestPasswordVerifier::acceptedAnswer()
{
    // An accepted answer ignores any count in its body and carries no message.
    const PasswordCheck check = PasswordCheck::fromAnswer({ 200, messageBody("5 more tries") });
    QVERIFY(check.ok());
    QVERIFY(check.message().isEmpty());
    QCOMPARE(check.triesLeft(), std::nullopt);
}

void TestPasswordVerifier::refusedWithoutAskingTheServer_data()
{
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    // A missing login name is reported before a missing password, and none of these rows sends a
    // request.
    QTest::newRow("no login name")
        << "" << kDemoPassword
        << "Für diesen Mitarbeiter ist kein Anmeldename hinterlegt. Bitte den Administrator "
           "verständigen.";
    QTest::newRow("no login name and no password")
        << ""
        << ""
        << "Für diesen Mitarbeiter ist kein Anmeldename hinterlegt. Bitte den Administrator "
           "verständigen.";
    QTest::newRow("no password") << "amueller"
                                 << ""
                                 << "Bitte das Kennwort eingeben.";
}

void TestPasswordVerifier::refusedWithoutAskingTheServer()
{
    QFETCH(QString, loginName);
    QFETCH(QString, password);
    QFETCH(QString, message);
    const PasswordCheck check = verify(employee(loginName), password);
    QVERIFY(!check.ok());
    QCOMPARE(check.message(), message);
    QCOMPARE(check.triesLeft(), std::nullopt);
    QCOMPARE(loginRequests(), 0);
}

void TestPasswordVerifier::attemptLeavesTheTerminalTokenAlone()
{
    // A verification before the terminal's own login must not set the service user number.
    QVERIFY(verify(employee(QStringLiteral("amueller")), kDemoPassword).ok());
    QVERIFY(_client->serviceUserNr().isEmpty());

    // Once the terminal has logged in itself, a wrong and a right password for two employees leave
    // its service user number unchanged.
    const QString own = blockingWait(_client->login());
    const QString serviceUserNr = _client->serviceUserNr();
    QVERIFY(!verify(employee(QStringLiteral("amueller")), QStringLiteral("falsch")).ok());
    QVERIFY(verify(employee(QStringLiteral("jschaefer"), 1001), kDemoPassword).ok());
    QCOMPARE(_client->serviceUserNr(), serviceUserNr);

    // The next call still carries the service account's token and needs no new login.
    const OrderedJsonObject params{ { QStringLiteral("persnr"), 4711 } };
    blockingWait(_client->rpc(QStringLiteral("GetUserByPersnr"), params));
    const QList<SimRequest> calls = _server->requestsFor(QStringLiteral("GetUserByPersnr"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).header("authentication"), "bearer " + own.toUtf8());

    const QList<SimRequest> logins = _server->requestsFor(QStringLiteral("/api/login"));
    // Four logins: the first verification, the terminal's own login and the two later
    // verifications; the first carries the employee's login name and password as headers.
    QCOMPARE(logins.size(), 4);
    QCOMPARE(logins.at(0).header("jwtusername"), QByteArray("amueller"));
    QCOMPARE(logins.at(0).header("jwtpassword"), kDemoPassword.toUtf8());
}

void TestPasswordVerifier::serverCountsDownAndLocksTheAccount()
{
    const Employee anna = employee(QStringLiteral("amueller"));
    const QString wrong = QStringLiteral("falsch");

    // The demo server allows two more tries after the first wrong password; the third wrong one
    // locks the account and its message no longer has a count.
    const PasswordCheck first = verify(anna, wrong);
    QCOMPARE(first.message(),
        QStringLiteral(
            "Das Kennwort stimmt nicht. Noch 2 Versuch(e), danach wird das Konto gesperrt."));
    QCOMPARE(first.triesLeft(), 2);
    QCOMPARE(verify(anna, wrong).triesLeft(), 1);

    const PasswordCheck last = verify(anna, wrong);
    QVERIFY(!last.ok());
    QCOMPARE(last.message(), QStringLiteral("Das Kennwort stimmt nicht."));
    QCOMPARE(last.triesLeft(), std::nullopt);

    // The server's lock holds even for the right password; other accounts are not touched.
    const PasswordCheck locked = verify(anna, kDemoPassword);
    QVERIFY(!locked.ok());
    QCOMPARE(locked.message(), QStringLiteral("Das Kennwort stimmt nicht."));
    QVERIFY(verify(employee(QStringLiteral("jschaefer"), 1001), kDemoPassword).ok());
}

void TestPasswordVerifier::rightPasswordStartsTheServerCountAfresh()
{
    const Employee anna = employee(QStringLiteral("amueller"));
    QCOMPARE(verify(anna, QStringLiteral("falsch")).triesLeft(), 2);
    QCOMPARE(verify(anna, QStringLiteral("falsch")).triesLeft(), 1);
    // A successful login resets the server's count, so the next wrong try reports 2 again.
    QVERIFY(verify(anna, kDemoPassword).ok());
    QCOMPARE(verify(anna, QStringLiteral("falsch")).triesLeft(), 2);
}

void TestPasswordVerifier::unreachableServerThrows()
{
    // A dropped connection on the login path is not turned into a refused PasswordCheck; verify
    // throws a network QvException.
    _server->script(QStringLiteral("/api/login"), SimScript::dropped());
    try {
        verify(employee(QStringLiteral("amueller")), kDemoPassword);
        QFAIL("a dropped connection must throw");
    } catch (const QvException &error) {
        QCOMPARE(error.kind(), QvErrorKind::network);
    }
}

QTEST_GUILESS_MAIN(TestPasswordVerifier)
#include "tst_password_verifier.moc"
