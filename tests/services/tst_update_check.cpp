/*
 * Tests the update check: parsing the version manifest, comparing it with the terminal's own
 * version, reading it over HTTP or from a local file, the summary text for each outcome, and how
 * often the changed signal fires. The UpdateCheck under test reads its feed location and own
 * version through lambdas over _feed and _ownVersion, which init sets to the simulated server's
 * manifest URL and 3.2.0 before each test. serve installs one fixed response for the manifest
 * path, replacing any earlier script. The stalled-file tests use a file whose open blocks, to show
 * that a hanging read neither freezes the event loop, nor outlasts the fetch time limit, nor keeps
 * a child process from exiting.
 */
#include "http/sim_http_server.h"
#include "services/update_check.h"
#include "stalled_file.h"
#include "util/blocking_wait.h"
#include "util/detached_task.h"

#include <QCoroTask>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Path of the manifest on the simulated server; requests are counted by it.
const QString kPath = QStringLiteral("/updates/qvdazevodiro.json");

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimHttpServer> _server;
    std::unique_ptr<QTemporaryDir> _dir;
    QString _feed;
    QString _ownVersion;

    // Each call builds a fresh check; the lambdas read _feed and _ownVersion when they run, not
    // when the check is built.
    std::unique_ptr<UpdateCheck> updateCheck()
    {
        return std::make_unique<UpdateCheck>(
            [this] { return TerminalSettings().withUpdateFeedUrl(_feed); },
            [this] { return _ownVersion; });
    }

    QString feedUrl() const { return _server->baseUrl() + kPath; }

    void serve(
        int status, const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        // The response is built once and copied into the answer, so every request to kPath gets
        // the same status, body and content type.
        SimResponse response = SimResponse::json(status, body);
        response.contentType = contentType;
        // Clearing first makes each serve replace the answer set up before it.
        _server->clearScripts();
        _server->script(
            kPath, SimScript::answerWith([response](const SimRequest &) { return response; }));
    }

    QString writeFile(const QString &name, const QByteArray &content) const
    {
        const QString path = _dir->filePath(name);
        QFile file(path);
        // An empty path comes back if the file cannot be opened.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return path;
    }

private Q_SLOTS:
    void init();

    void manifest_data();
    void manifest();
    void httpFeedComparesVersions_data();
    void httpFeedComparesVersions();
    void httpFeedDecodesDeclaredCharacterSet();
    void httpErrorStatusIsUnknown();
    void garbageFeedIsUnknown_data();
    void garbageFeedIsUnknown();
    void fileFeed();
    void missingFileIsUnknown();
    void noFeedIsOff();
    void ownVersionUnknown();
    void sameResultNotifiesOnce();
    void startChecksAtOnce();
    void stalledFileKeepsTheEventLoopRunning();
    void stalledFileEndsInTheTimeLimit();
    void stalledFileIsLeftBehindAtExit();
};

void TestUpdateCheck::init()
{
    _server = std::make_unique<SimHttpServer>();
    QVERIFY(_server->listen() != 0);
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _feed = feedUrl();
    _ownVersion = QStringLiteral("3.2.0");
}

void TestUpdateCheck::manifest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("notes");
    // Notes are trimmed, and fields other than version and notes are ignored whatever their type.
    QTest::newRow("full") << QStringLiteral(
        R"({"version":"3.3.1","notes":"  Neue Monatsansicht ","windows":"x.msi","android":7})")
                          << true << QStringLiteral("3.3.1")
                          << QStringLiteral("Neue Monatsansicht");
    // A bare number becomes a three-part version, and build metadata after the plus sign is
    // dropped.
    QTest::newRow("number version")
        << QStringLiteral(R"({"version":4})") << true << QStringLiteral("4.0.0") << QString();
    QTest::newRow("build metadata") << QStringLiteral(R"({"version":"3.2.0+17"})") << true
                                    << QStringLiteral("3.2.0") << QString();
    // A missing or null version, a pre-release suffix, a top-level array or string, non-JSON text
    // and an empty string all fail to parse.
    QTest::newRow("no version") << QStringLiteral(R"({"notes":"x"})") << false << QString()
                                << QString();
    QTest::newRow("null version") << QStringLiteral(R"({"version":null})") << false << QString()
                                  << QString();
    QTest::newRow("unparsable version")
        << QStringLiteral(R"({"version":"3.2.0-beta"})") << false << QString() << QString();
    QTest::newRow("array") << QStringLiteral(R"(["3.2.0"])") << false << QString() << QString();
    QTest::newRow("bare text") << QStringLiteral(R"("3.2.0")") << false << QString() << QString();
    QTest::newRow("not json") << QStringLiteral("<html>Wartung</html>") << false << QString()
                              << QString();
    QTest::newRow("empty") << QString() << false << QString() << QString();
}

void TestUpdateCheck::manifest()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(QString, version);
    QFETCH(QString, notes);

    const std::optional<UpdateManifest> manifest = UpdateManifest::tryParse(text);
    // Version and notes are compared only when parsing succeeded.
    QCOMPARE(manifest.has_value(), parses);
    if (manifest) {
        QCOMPARE(manifest->version.toString(), version);
        QCOMPARE(manifest->notes, notes);
    }
}

void TestUpdateCheck::httpFeedComparesVersions_data()
{
    QTest::addColumn<QString>("ownVersion");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<UpdateState>("state");
    QTest::addColumn<QString>("summary");
    // 3.2.10 beats 3.2.9, so parts compare as numbers rather than as text.
    QTest::newRow("newer with notes")
        << QStringLiteral("3.2.9")
        << QByteArray(R"({"version":"3.2.10","notes":"Fehlerbehebungen"})")
        << UpdateState::available
        << QStringLiteral("Version 3.2.10 ist veröffentlicht. Fehlerbehebungen");
    QTest::newRow("newer without notes")
        << QStringLiteral("3.2.0") << QByteArray(R"({"version":"4"})") << UpdateState::available
        << QStringLiteral("Version 4.0.0 ist veröffentlicht.");
    // 3.2 equals 3.2.0, and an older feed also counts as current rather than as something to
    // install.
    QTest::newRow("same") << QStringLiteral("3.2.0") << QByteArray(R"({"version":"3.2"})")
                          << UpdateState::current
                          << QStringLiteral("Dieses Terminal ist auf dem neuesten Stand.");
    QTest::newRow("older") << QStringLiteral("3.2.0") << QByteArray(R"({"version":"3.1.9"})")
                           << UpdateState::current
                           << QStringLiteral("Dieses Terminal ist auf dem neuesten Stand.");
}

void TestUpdateCheck::httpFeedComparesVersions()
{
    QFETCH(QString, ownVersion);
    QFETCH(QByteArray, body);
    QFETCH(UpdateState, state);
    QFETCH(QString, summary);
    _ownVersion = ownVersion;
    serve(200, body);
    const auto check = updateCheck();

    blockingWait(check->check());

    QCOMPARE(check->state(), state);
    QCOMPARE(check->summary(), summary);
    // Every case here keeps the parsed manifest and sets no message.
    QVERIFY(check->manifest().has_value());
    QCOMPARE(check->message(), std::nullopt);
    const QList<SimRequest> requests = _server->requestsFor(kPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QStringLiteral("GET"));
    // The fetch is a single GET that asks for JSON.
    QCOMPARE(requests.first().header("Accept"), QByteArray("application/json"));
}

void TestUpdateCheck::httpFeedDecodesDeclaredCharacterSet()
{
    _ownVersion = QStringLiteral("1.0.0");
    // The body is encoded in ISO-8859-1 as the content type declares, not in UTF-8; the notes only
    // match the expected text if that charset is used to decode them.
    serve(200,
        QByteArray("{\"version\":\"2.0\",\"notes\":\"Gr\xf6\xdf"
                   "ere Schrift\"}"),
        "application/json; charset=ISO-8859-1");
    const auto check = updateCheck();

    blockingWait(check->check());

    QCOMPARE(check->summary(), QStringLiteral("Version 2.0.0 ist veröffentlicht. Größere Schrift"));
}

void TestUpdateCheck::httpErrorStatusIsUnknown()
{
    serve(404, R"({"error":"not found"})");
    const auto check = updateCheck();

    blockingWait(check->check());

    QCOMPARE(check->state(), UpdateState::unknown);
    QCOMPARE(check->manifest().has_value(), false);
    // A non-200 status leaves the state unknown with no manifest, and the summary names the status
    // code.
    QCOMPARE(check->summary(), QStringLiteral("Versionsdatei nicht lesbar: HTTP 404"));
}

void TestUpdateCheck::garbageFeedIsUnknown_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("html") << QByteArray("<html><body>Wartungsarbeiten</body></html>");
    QTest::newRow("truncated") << QByteArray(R"({"version":"3.)");
    QTest::newRow("version with suffix") << QByteArray(R"({"version":"3.2.0-beta"})");
    // Four-part versions are rejected just like pre-release suffixes.
    QTest::newRow("four parts") << QByteArray(R"({"version":"3.2.1.4"})");
    QTest::newRow("empty") << QByteArray();
}

void TestUpdateCheck::garbageFeedIsUnknown()
{
    QFETCH(QByteArray, body);
    // Every body is served as text/html, and each must end in the same unknown state and summary.
    serve(200, body, "text/html");
    const auto check = updateCheck();

    blockingWait(check->check());

    QCOMPARE(check->state(), UpdateState::unknown);
    QCOMPARE(check->summary(), QStringLiteral("Die Versionsdatei enthält keine lesbare Version."));
}

void TestUpdateCheck::fileFeed()
{
    // The surrounding spaces show that the feed setting is trimmed before it is used as a file
    // path.
    _feed = QStringLiteral("  %1  ").arg(
        writeFile(QStringLiteral("version.json"), R"({"version":"3.3","notes":"Über Nacht"})"));
    const auto check = updateCheck();

    blockingWait(check->check());

    QCOMPARE(check->state(), UpdateState::available);
    QCOMPARE(check->summary(), QStringLiteral("Version 3.3.0 ist veröffentlicht. Über Nacht"));
    // A file feed makes no HTTP request at all.
    QVERIFY(_server->requests().isEmpty());
}

void TestUpdateCheck::missingFileIsUnknown()
{
    _feed = _dir->filePath(QStringLiteral("fehlt.json"));
    const auto check = updateCheck();

    blockingWait(check->check());

    QCOMPARE(check->state(), UpdateState::unknown);
    // Only the start is compared, since the summary may go on after the path.
    QVERIFY2(
        check->summary().startsWith(QStringLiteral("Versionsdatei nicht lesbar: %1").arg(_feed)),
        qPrintable(check->summary()));
}

void TestUpdateCheck::noFeedIsOff()
{
    // A feed of only spaces counts as no feed.
    _feed = QStringLiteral("   ");
    const auto check = updateCheck();
    // Before any check the summary says nothing has been looked up yet.
    QCOMPARE(check->summary(), QStringLiteral("Noch nicht nachgesehen."));
    QSignalSpy changed(check.get(), &UpdateCheck::changed);

    blockingWait(check->check());

    QCOMPARE(check->state(), UpdateState::off);
    QCOMPARE(check->summary(), QStringLiteral("Keine Versionsdatei hinterlegt."));
    // Going from not checked to off is one change, so changed fires once, and no request goes out.
    QCOMPARE(changed.size(), 1);
    QVERIFY(_server->requests().isEmpty());
}

void TestUpdateCheck::ownVersionUnknown()
{
    _ownVersion = QString();
    serve(200, R"({"version":"3.3.0"})");
    const auto check = updateCheck();

    blockingWait(check->check());

    QCOMPARE(check->state(), UpdateState::unknown);
    // Without an own version the manifest is still kept, but nothing can be compared, so the state
    // is unknown.
    QVERIFY(check->manifest().has_value());
    QCOMPARE(check->summary(), QStringLiteral("Eigene Version unbekannt."));
}

void TestUpdateCheck::sameResultNotifiesOnce()
{
    serve(200, R"({"version":"3.3.0","notes":"eins"})");
    const auto check = updateCheck();
    QSignalSpy changed(check.get(), &UpdateCheck::changed);

    blockingWait(check->check());
    blockingWait(check->check());
    // An identical second result emits nothing, though every check fetches again: three checks,
    // three requests, two signals.
    QCOMPARE(changed.size(), 1);

    serve(200, R"({"version":"3.3.1"})");
    blockingWait(check->check());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(_server->requestsFor(kPath).size(), 3);
}

void TestUpdateCheck::startChecksAtOnce()
{
    serve(200, R"({"version":"3.2.0"})");
    const auto check = updateCheck();
    QSignalSpy changed(check.get(), &UpdateCheck::changed);

    // start runs a first check without being awaited; the spy waits up to ten seconds for its
    // result.
    check->start();

    QVERIFY(changed.wait(10000));
    QCOMPARE(check->state(), UpdateState::current);
    check->dispose();
}

void TestUpdateCheck::stalledFileKeepsTheEventLoopRunning()
{
    // Opening a FIFO for reading hangs until someone opens it for writing.
    const StalledFile stalled(_dir->filePath(QStringLiteral("version.json")));
    QVERIFY(stalled.isValid());
    _feed = stalled.path();
    _ownVersion = QStringLiteral("3.2.0");
    const auto check = updateCheck();
    QSignalSpy changed(check.get(), &UpdateCheck::changed);
    // start begins a read that blocks on the FIFO until something writes to it.
    check->start();
    // A second check while the read hangs waits for the same read.
    DetachedTask::run(check->check());

    // Three timer ticks arriving while the read hangs show the event loop is not blocked.
    QTimer ticker;
    QSignalSpy ticks(&ticker, &QTimer::timeout);
    ticker.start(std::chrono::milliseconds(10));
    for (int tick = 0; tick < 3; ++tick)
        QVERIFY(ticks.wait());
    QVERIFY(changed.isEmpty());
    // Nothing has finished yet, so the summary is still the initial one.
    QCOMPARE(check->summary(), QStringLiteral("Noch nicht nachgesehen."));

    // Writing to the FIFO releases the hanging read with a manifest newer than 3.2.0.
    QVERIFY(stalled.writeToReader(R"({"version":"3.3.0","notes":"Neu"})"));
    QVERIFY(changed.wait());
    QCOMPARE(check->state(), UpdateState::available);
    QCOMPARE(check->summary(), QStringLiteral("Version 3.3.0 ist veröffentlicht. Neu"));
    // Ticks keep arriving after the result, and changed stays at one although two checks waited on
    // the same read.
    QVERIFY(QTest::qWaitFor([&] { return ticks.size() > 3; }));
    QCOMPARE(changed.size(), 1);
    check->dispose();
}

void TestUpdateCheck::stalledFileEndsInTheTimeLimit()
{
    const StalledFile stalled(_dir->filePath(QStringLiteral("version.json")));
    QVERIFY(stalled.isValid());
    _feed = stalled.path();
    const auto check = updateCheck();
    QSignalSpy changed(check.get(), &UpdateCheck::changed);
    DetachedTask::run(check->check());

    // The wait allows twice fetchTimeout, so a timeout that fires on time passes with room to
    // spare.
    QVERIFY(changed.wait(2 * std::chrono::milliseconds(UpdateCheck::fetchTimeout).count()));
    QCOMPARE(check->state(), UpdateState::unknown);
    // The summary names the path and the ten-second limit.
    QCOMPARE(check->summary(),
        QStringLiteral("Versionsdatei nicht lesbar: %1: keine Antwort innerhalb von 10 Sekunden")
            .arg(_feed));
    // Let the hanging read go, so that it does not outlive the folder.
    QVERIFY(stalled.writeToReader(QByteArray()));
}

void TestUpdateCheck::stalledFileIsLeftBehindAtExit()
{
    const StalledFile stalled(_dir->filePath(QStringLiteral("version.json")));
    QVERIFY(stalled.isValid());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child runs with update and the FIFO path; it must print waiting and exit normally with
    // code 0 even though its read never finishes.
    child.start(
        QStringLiteral(QV_BLOCKED_FILE_CHILD), { QStringLiteral("update"), stalled.path() });
    QVERIFY(child.waitForStarted());

    const bool ended = child.waitForFinished(10000);
    // A hung child is killed so the test does not leave it running, and the test then fails.
    if (!ended)
        child.kill();
    QVERIFY2(ended, "the process hangs at exit");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.readAllStandardOutput(), QByteArray("waiting\n"));
    QCOMPARE(child.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
