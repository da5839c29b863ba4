// The whole catalogue against the stand-in with the demo company over real HTTP: a clean run,
// the fault switches, the boundary values that decide a verdict, that the writing probes
// change nothing, and answers that are no answers.

#include "api/qv_api_client.h"
#include "company/state_file.h"
#include "http/sim_faults.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "self_test_rig.h"
#include "selftest/api_self_test.h"
#include "util/blocking_wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

/// A Wednesday noon in Berlin.
QDateTime wednesdayNoon()
{
    return QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

/// Checks per run: with and without the writing probes.
constexpr int readingSteps = 60;
// The 74 − 60 = 14 extra checks are the writing probes; three test functions expect exactly
// writingSteps results, so adding a check to the catalogue means changing these counts.
constexpr int writingSteps = 74;

using Patch = std::function<void(QJsonValue &)>;

} // namespace

// Both declarations are needed so the patch lambda type and the verdict enum can be QTest data
// columns.
Q_DECLARE_METATYPE(Patch)
Q_DECLARE_METATYPE(CheckVerdict)

class TestApiSelfTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void demoCompanyPasses_data();
    void demoCompanyPasses();
    void writingProbesChangeNothing();
    void faultSwitches_data();
    void faultSwitches();
    void verdictBoundaries_data();
    void verdictBoundaries();
    void answersThatAreNoAnswers_data();
    void answersThatAreNoAnswers();

private:
    // Starts an HTTP server on the given backend and builds the rig against it; the backend must
    // outlive the server.
    void makeServices(SimBackend *backend);
    // Runs the whole catalogue once and also checks that each result came with one stepFinished
    // signal and that runFinished came exactly once.
    QList<ApiCheckResult> runAll(bool writing);
    /// The demo company's answer of that path or method, changed by `patch`.
    void patchAnswer(const QString &key, Patch patch);
    // Serialises the company's state through StateFile so two moments can be compared byte for
    // byte; on failure the error text is returned in place of the state.
    QByteArray savedState();

    // A manual clock, so every check measures time from the same fixed instant; init sets it back
    // for each test function.
    ManualClock _clock{ wednesdayNoon() };
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    // The rig reads this field through a lambda each time it needs settings, so it sees the values
    // makeServices writes.
    TerminalSettings _settings;
    std::unique_ptr<SelfTestRig> _rig;
};

// Each test function gets a fresh demo company, server and rig, so scripts and fault switches from
// one case never reach another.
void TestApiSelfTest::init()
{
    // The clock is reset before the company is built, so demoCompany always starts from the fixed
    // noon.
    _clock.set(wednesdayNoon());
    QString error;
    _company = demoCompany(_clock.clock(), &error);
    // QVERIFY returns from init on failure, so makeServices is never reached with a null company.
    QVERIFY2(_company, qPrintable(error));
    makeServices(_company.get());
}

void TestApiSelfTest::makeServices(SimBackend *backend)
{
    _server = std::make_unique<SimHttpServer>(backend);
    // A return of 0 from listen counts as a failure to listen.
    QVERIFY(_server->listen() != 0);
    // The base URL must point at this server before any check runs, because the rig takes its
    // settings from _settings.
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword())
                    .withTimezone(QStringLiteral("Europe/Berlin"));
    QvApiClientOptions options;
    // Short, so that the slow method runs into the limit quickly.
    options.timeout = 3s;
    // The lambda captures this, so the rig must not outlive the test object; cleanup disposes of
    // it first.
    _rig = std::make_unique<SelfTestRig>([this] { return _settings; }, _clock.clock(), options);
}

void TestApiSelfTest::cleanup()
{
    // The order matters: the rig is disposed while the server still exists, then the server goes
    // before the company it holds a pointer to.
    if (_rig)
        _rig->dispose();
    _rig.reset();
    _server.reset();
    _company.reset();
}

QList<ApiCheckResult> TestApiSelfTest::runAll(bool writing)
{
    // The runner object is local, so the spies below see only the signals of this one run.
    ApiSelfTest test(_rig->services(3s), writing);
    QSignalSpy finished(&test, &ApiSelfTest::stepFinished);
    QSignalSpy done(&test, &ApiSelfTest::runFinished);
    // The 120 s bound sits far above the 3 s request limit, so a run with slow or timed-out
    // requests still finishes inside it.
    const QList<ApiCheckResult> results = blockingWait(test.run(), 120s);
    // QCOMPARE returns on failure, which a function returning a list cannot do; the void lambda
    // takes that return, and the test still records the failure.
    [&] {
        QCOMPARE(finished.size(), results.size());
        QCOMPARE(done.size(), 1);
    }();
    return results;
}

void TestApiSelfTest::patchAnswer(const QString &key, Patch patch)
{
    SimBackend *backend = _company.get();
    // Answers by asking the company itself and then changing the JSON, so only the fields a patch
    // touches differ from the company's real answer.
    _server->script(key, SimScript::answerWith([backend, patch](const SimRequest &request) {
        SimResponse response = backend->handle(request);
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        // A body that is neither an array nor an object, including one that is not valid JSON,
        // becomes an empty object.
        QJsonValue body
            = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        patch(body);
        // The body is written back in whatever shape it has after the patch, so a patch may turn
        // an object into an array or the reverse.
        response.body = body.isArray() ? QJsonDocument(body.toArray()).toJson()
                                       : QJsonDocument(body.toObject()).toJson();
        return response;
    }));
}

QByteArray TestApiSelfTest::savedState()
{
    // The temporary folder and its file are removed when this function returns, after the bytes
    // have been read.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("state.json"));
    QString error;
    // An error text returned in place of the state can never equal real state bytes, so a
    // comparison with it fails.
    if (!StateFile(path).save(_company->state(), &error))
        return error.toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString().toUtf8();
    return file.readAll();
}

namespace {

// Returns the first result with that title, or nullptr if none matches; the pointer points into
// results and is valid only while that list lives unchanged.
const ApiCheckResult *find(const QList<ApiCheckResult> &results, const QString &title)
{
    for (const ApiCheckResult &result : results) {
        if (result.title == title)
            return &result;
    }
    return nullptr;
}

// Returns, in run order, the titles of every result with the given verdict.
QStringList titlesWith(const QList<ApiCheckResult> &results, CheckVerdict verdict)
{
    QStringList titles;
    for (const ApiCheckResult &result : results) {
        if (result.verdict == verdict)
            titles.append(result.title);
    }
    return titles;
}

} // namespace

void TestApiSelfTest::demoCompanyPasses_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<int>("steps");
    // The reading run must give exactly readingSteps results, and the writing run writingSteps.
    QTest::newRow("reading") << false << readingSteps;
    QTest::newRow("with writing probes") << true << writingSteps;
}

void TestApiSelfTest::demoCompanyPasses()
{
    QFETCH(bool, writing);
    QFETCH(int, steps);

    const QList<ApiCheckResult> results = runAll(writing);

    QCOMPARE(results.size(), steps);
    // Comparing against an empty list means a failure prints the titles of the failing checks.
    QCOMPARE(titlesWith(results, CheckVerdict::failed), QStringList());
    // The terminal's catalogue holds rights that no server reports back.
    QCOMPARE(titlesWith(results, CheckVerdict::warn), QStringList{ "Nicht prüfbare Rechte" });
    // Every check must say something, even when it passes.
    for (const ApiCheckResult &result : results)
        QVERIFY2(!result.text.isEmpty(), qPrintable(result.title));
    const ApiCheckResult *identified = find(results, "Anmeldung über die Personalnummer");
    QVERIFY(identified);
    // The login by personnel number must report which number it used.
    QVERIFY2(identified->text.startsWith("Personalnummer "), qPrintable(identified->text));
    // The punch-in probe appears only when the writing probes run.
    QCOMPARE(find(results, "Stempeln: Kommt") != nullptr, writing);
}

void TestApiSelfTest::writingProbesChangeNothing()
{
    // The state is saved before the run, so any change made by the writing probes shows up as a
    // byte difference.
    const QByteArray before = savedState();
    const QList<ApiCheckResult> results = runAll(true);
    QCOMPARE(results.size(), writingSteps);
    QCOMPARE(savedState(), before);
}

void TestApiSelfTest::faultSwitches_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("title");
    QTest::addColumn<CheckVerdict>("verdict");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    // Each row names a fault switch, whether the writing probes run, the title of the check that
    // must catch the fault, and the start of the text and hint that check must give; an empty text
    // matches any text.
    QTest::newRow("missing right")
        << "missing-right" << false << "Rechte des Systemkontos" << CheckVerdict::failed << "R_"
        << "Diese Rechte dem Systemkonto im Quavel zuweisen:\n• R_";
    QTest::newRow("missing method")
        << "missing-method" << true << "Genehmigung widerrufen" << CheckVerdict::failed << ""
        << "Die Funktion WTVacationRequestRetractApproval fehlt auf diesem Server oder nimmt "
           "andere Parameter. Ohne sie fehlt dem Urlaubsantrag diese Stufe.";
    QTest::newRow("other parameters")
        << "wrong-parameters" << true << "Stempeln: Kommt" << CheckVerdict::failed << ""
        << "Die Funktion WTPunchIn fehlt auf diesem Server oder nimmt andere Parameter als diese "
           "App schickt.";
    QTest::newRow("sums do not add up")
        << "bad-sums" << false << "Saldo ist Ist minus Soll" << CheckVerdict::failed << ""
        << "Abweichung 1.00 Stunden. Den Tag neu berechnen lassen;";
    // Server time ten minutes ahead gives −600 s and only a warning, not a failure.
    QTest::newRow("server clock ten minutes ahead")
        << "clock-off" << false << "Uhrzeit des Terminals" << CheckVerdict::warn
        << "-600 s gegenüber dem Server"
        << "Gebucht wird mit der Uhr dieses Geräts";
    QTest::newRow("not a list") << "not-a-list" << false << "Urlaubsanträge lesen"
                                << CheckVerdict::failed << "Die Ressource liefert keine Liste."
                                << "Antwortformat des Servers prüfen.";
    // The slow method answers after 20 s, past the 3 s client timeout, so its check fails.
    QTest::newRow("answer after 20 seconds")
        << "slow-method" << false << "Halber Feiertag" << CheckVerdict::failed << ""
        << "WTHolidayCalendarGetHalfday wird erst ab RADivudAzavod 10.0.2 veröffentlicht.";
}

void TestApiSelfTest::faultSwitches()
{
    QFETCH(QString, fault);
    QFETCH(bool, writing);
    QFETCH(QString, title);
    QFETCH(CheckVerdict, verdict);
    QFETCH(QString, text);
    QFETCH(QString, hint);

    QString error;
    // apply changes the server or the company in place, so it must run before runAll for the run
    // to meet the switched behaviour.
    QVERIFY2(SimFaults::apply(fault, *_server, *_company, &error), qPrintable(error));
    const QList<ApiCheckResult> results = runAll(writing);

    const ApiCheckResult *result = find(results, title);
    QVERIFY(result);
    QCOMPARE(result->verdict, verdict);
    QVERIFY2(result->text.startsWith(text), qPrintable(result->text));
    QVERIFY2(result->hint.startsWith(hint), qPrintable(result->hint));
    // For these three faults the text must also carry the server's own message, not just the
    // expected start.
    if (fault == QLatin1String("missing-method"))
        QVERIFY2(result->text.contains("Method WTVacationRequestRetractApproval not found"),
            qPrintable(result->text));
    if (fault == QLatin1String("wrong-parameters"))
        QVERIFY2(result->text.contains("Parameters count"), qPrintable(result->text));
    if (fault == QLatin1String("bad-sums"))
        QVERIFY2(result->text.contains("gespeichert ist"), qPrintable(result->text));
}

void TestApiSelfTest::verdictBoundaries_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Patch>("patch");
    QTest::addColumn<QString>("title");
    QTest::addColumn<CheckVerdict>("verdict");
    QTest::addColumn<QString>("text");

    // Sets the ping's server time to noon minus the given seconds while the terminal's clock stays
    // at noon, so 60 gives +60 s and −90 gives −90 s.
    const auto serverTimeBehind = [](int seconds) {
        return Patch([seconds](QJsonValue &body) {
            QJsonObject ping = body.toObject();
            ping.insert(
                "currentservertime", wednesdayNoon().addSecs(-seconds).toString(Qt::ISODate));
            body = ping;
        });
    };
    // 60 s ahead is still ok and 61 s warns, so the limit is 60 s inclusive; 90 s in the other
    // direction also warns.
    QTest::newRow("clock 60 s ahead of the server")
        << "/api/ping" << serverTimeBehind(60) << "Uhrzeit des Terminals" << CheckVerdict::ok
        << "+60 s gegenüber dem Server";
    QTest::newRow("clock 61 s ahead of the server")
        << "/api/ping" << serverTimeBehind(61) << "Uhrzeit des Terminals" << CheckVerdict::warn
        << "+61 s gegenüber dem Server";
    QTest::newRow("clock 90 s behind the server")
        << "/api/ping" << serverTimeBehind(-90) << "Uhrzeit des Terminals" << CheckVerdict::warn
        << "-90 s gegenüber dem Server";

    // Every row gets actual 8, target 8 and break 0.5, and overtime 0 except the first row, which
    // gets the given value; since actual minus target is 0, only the first row's balance is off,
    // and by exactly that amount.
    const auto firstBalanceOff = [](double by) {
        return Patch([by](QJsonValue &body) {
            QJsonArray rows = body.toArray();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QJsonObject row = rows.at(i).toObject();
                row.insert("actualhours", 8.0);
                row.insert("targethours", 8.0);
                row.insert("breakhours", 0.5);
                row.insert("overtimehours", i == 0 ? by : 0.0);
                rows.replace(i, row);
            }
            body = rows;
        });
    };
    // 0.01 off still passes and 0.03 fails, so the tolerance lies between the two.
    QTest::newRow("balance 0.01 off") << "/api/worktimetotals" << firstBalanceOff(0.01)
                                      << "Saldo ist Ist minus Soll" << CheckVerdict::ok << "";
    QTest::newRow("balance 0.03 off") << "/api/worktimetotals" << firstBalanceOff(0.03)
                                      << "Saldo ist Ist minus Soll" << CheckVerdict::failed << "";

    // Copies the first row under a different user_nr, so one row in the list belongs to someone
    // else; the text starts with that count, 1, out of the total.
    QTest::newRow("a foreign row") << "/api/worktimetotals" << Patch([](QJsonValue &body) {
        QJsonArray rows = body.toArray();
        QJsonObject foreign = rows.first().toObject();
        foreign.insert("user_nr", "{00000000-0000-4000-8000-000000000001}");
        rows.append(foreign);
        body = rows;
    }) << "Fremde Zeilen in den Tagessummen"
                                   << CheckVerdict::failed << "1 von ";
    // Appends a copy of the first row, so a request with pagesize=1 gets 2 rows, which only warns.
    QTest::newRow("page size ignored") << "/api/worktimetotals" << Patch([](QJsonValue &body) {
        QJsonArray rows = body.toArray();
        rows.append(rows.first());
        body = rows;
    }) << "Seitengröße wird beachtet" << CheckVerdict::warn
                                       << "pagesize=1 lieferte 2 Zeilen";
    // Five requests: two with state 1, one with 0, one with a string and one with 9. The expected
    // start counts 1 as approved and 0 as requested, lists 9 by its number, and names no group for
    // the string.
    QTest::newRow("vacation states") << "/api/vacationrequests" << Patch([](QJsonValue &body) {
        body = QJsonArray{ QJsonObject{ { "approvementstate", 1 } },
            QJsonObject{ { "approvementstate", 1 } }, QJsonObject{ { "approvementstate", 0 } },
            QJsonObject{ { "approvementstate", "x" } }, QJsonObject{ { "approvementstate", 9 } } };
    }) << "Urlaubsanträge lesen" << CheckVerdict::ok
                                     << "5 Anträge — genehmigt: 2, angefragt: 1, Status 9: 1";
    // exp lies 59 min 30 s after noon; the check reports 59 whole minutes and warns.
    QTest::newRow("token for 59 minutes") << "/api/login" << Patch([](QJsonValue &body) {
        // A token without a signature is enough: the terminal reads only its claims.
        const QJsonObject claims{ { "exp",
            wednesdayNoon().addSecs(59 * 60 + 30).toSecsSinceEpoch() } };
        // The claims are encoded as base64url without padding, the form of a JWT segment; the
        // first and last segments are fixed text.
        const QByteArray payload
            = QJsonDocument(claims)
                  .toJson(QJsonDocument::Compact)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        body = QJsonObject{ { "token", QString::fromLatin1("e30." + payload + ".x") } };
    }) << "Gültigkeit der Anmeldung" << CheckVerdict::warn
                                          << "läuft in 59 Minuten ab";
}

void TestApiSelfTest::verdictBoundaries()
{
    QFETCH(QString, key);
    QFETCH(Patch, patch);
    QFETCH(QString, title);
    QFETCH(CheckVerdict, verdict);
    QFETCH(QString, text);

    // The patch replaces only that path's answer; every other request still goes to the company
    // unchanged.
    patchAnswer(key, patch);
    const QList<ApiCheckResult> results = runAll(false);

    const ApiCheckResult *result = find(results, title);
    QVERIFY(result);
    // QVERIFY2 is used instead of QCOMPARE so a mismatch prints the check's text.
    QVERIFY2(result->verdict == verdict, qPrintable(result->text));
    QVERIFY2(result->text.startsWith(text), qPrintable(result->text));
}

void TestApiSelfTest::answersThatAreNoAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    // The three bodies are an HTML page, a JSON-RPC result of mixed wrong types, and 4 MiB of open
    // brackets.
    QTest::newRow("html") << QByteArray("<html><body>Wartung</body></html>")
                          << QByteArray("text/html");
    QTest::newRow("wrong types") << QByteArray(
        R"({"jsonrpc":"2.0","id":1,"result":[1,"zwei",null,{"user_nr":7}]})")
                                 << QByteArray("application/json");
    // 4 MiB of '[' is deeply nested JSON that never closes.
    QTest::newRow("huge body") << QByteArray(4 * 1024 * 1024, '[')
                               << QByteArray("application/json");
}

void TestApiSelfTest::answersThatAreNoAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    // Logins succeed; every other request of any path gets the same answer.
    const SimScript any = SimScript::answerWith([body, contentType](const SimRequest &) {
        SimResponse response = SimResponse::json(200, body);
        response.contentType = contentType;
        return response;
    });
    // Login is scripted separately, so the checks get past authentication and reach the bad
    // answers.
    scriptLogin(*_server);
    for (const char *path :
        { "/api/jsonrpc", "/api/ping", "/api/userrights", "/api/workplaces", "/api/worktimetotals",
            "/api/workmodelweeks", "/api/absencedays", "/api/vacationrequests" })
        _server->script(QString::fromLatin1(path), any);

    // With the writing probes on, the writing paths also get the bad answer.
    const QList<ApiCheckResult> results = runAll(true);

    // No bad answer may end the run early or leave a check silent: all writingSteps checks still
    // report, each with text.
    QCOMPARE(results.size(), writingSteps);
    for (const ApiCheckResult &result : results)
        QVERIFY2(!result.text.isEmpty(), qPrintable(result.title));
}

QTEST_GUILESS_MAIN(TestApiSelfTest)
#include "tst_api_self_test.moc"
