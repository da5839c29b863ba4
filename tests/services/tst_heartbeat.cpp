/*
 * Tests the Heartbeat service. On each beat it gets the settings, a snapshot of the state and the
 * time through the callables built in heartbeat(). It writes that state as indented JSON to the
 * configured path, then emits beaten once the outcome is applied. Text lines go to a report
 * callable, which here collects them in _reports. The callables read _path and _state when they
 * are called, not when the Heartbeat is built, so a test may change either between beats. The
 * tests cover key order, fallbacks, whole-file replacement, failure and recovery reports, and a
 * write that hangs without blocking the event loop or the process exit.
 */
#include "manual_clock.h"
#include "platform/system_facts.h"
#include "services/heartbeat.h"
#include "stalled_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Both times carry milliseconds (250 and 7), so the expected text shows that timestamps keep three
// digits of milliseconds, e.g. 7 ms is written as ".007".
const QDateTime kStarted(QDate(2026, 8, 17), QTime(6, 30, 0, 250));
const QDateTime kNow(QDate(2026, 8, 17), QTime(10, 15, 42, 7));

// Returns an empty array when the file cannot be opened, so a missing file fails the later JSON
// checks instead of the read.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

/// Starts one beat and waits until its outcome is applied.
[[nodiscard]] bool beatOnce(Heartbeat &heartbeat)
{
    QSignalSpy beaten(&heartbeat, &Heartbeat::beaten);
    heartbeat.beat();
    // beaten may already have fired inside beat() when the write ends at once, so the spy is
    // checked first; waiting then would wait for a second signal that never comes and fail after
    // the spy's timeout.
    return !beaten.isEmpty() || beaten.wait();
}

/// A name that fills the file system's limit, so that no temporary file fits beside it and
/// the content goes straight to the file.
QString fullLengthName()
{
    // 250 letters plus ".json" make 255 characters, so any longer temporary name derived from it
    // cannot be created in the same folder.
    return QString(250, QLatin1Char('h')) + QStringLiteral(".json");
}

HeartbeatState sampleState()
{
    HeartbeatState state;
    // The blanks around the name check that the written terminal name is trimmed: the file expects
    // "Empfang Halle 2".
    state.workplaceName = QStringLiteral("  Empfang Halle 2 ");
    state.versionLabel = QStringLiteral("Version 3.2.0 (17)");
    state.baseUrl = QStringLiteral("http://zeit.example:9000");
    state.connection = ConnectionState::online;
    state.waitingBookings = 3;
    state.started = kStarted;
    // An error text together with an online connection shows that the two fields are written
    // independently of each other.
    state.lastError = QStringLiteral("Server nicht erreichbar");
    return state;
}

} // namespace

class TestHeartbeat : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _dir;
    // init() sets the clock back to kNow, because some tests advance it.
    ManualClock _clock{ kNow };
    QString _path;
    HeartbeatState _state;
    QStringList _reports;

    std::unique_ptr<Heartbeat> heartbeat()
    {
        // Each callable captures this, so the Heartbeat sees the current _path and _state at every
        // beat; the settings are default-constructed apart from the heartbeat path.
        return std::make_unique<Heartbeat>(
            [this] { return TerminalSettings().withHeartbeatPath(_path); },
            [this] { return _state; }, [this](const QString &text) { _reports << text; },
            _clock.clock());
    }

private Q_SLOTS:
    void init();

    void fileHasKeysInOrderAndTheStatesValues();
    void terminalAndVersionFallBack();
    void serverText_data();
    void serverText();
    void replacesTheFileWholeWithoutLeavingTemporaryFiles();
    void emptyPathWritesAndReportsNothing();
    void createsMissingFolders();
    void writesDirectlyWhereNoTemporaryFileCanBeMade();
    void reportsFailureOnceAndRecoveryOnce();
    void stalledFileKeepsTheEventLoopRunning();
    void stalledFileIsLeftBehindAtExit();
};

void TestHeartbeat::init()
{
    // A new temporary folder per test, so files one test leaves cannot affect the next; replacing
    // the pointer destroys the previous folder.
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _path = _dir->filePath(QStringLiteral("lebenszeichen.json"));
    _state = sampleState();
    _reports.clear();
    _clock.set(kNow);
}

void TestHeartbeat::fileHasKeysInOrderAndTheStatesValues()
{
    // The temporary Heartbeat lives until the end of this statement, so it outlasts beatOnce().
    QVERIFY(beatOnce(*heartbeat()));

    // Compared byte for byte because a parsed QJsonObject sorts its keys and would hide the key
    // order and the two-space indentation.
    const QByteArray expected = "{\n"
                                "  \"terminal\": \"Empfang Halle 2\",\n"
                                "  \"version\": \"Version 3.2.0 (17)\",\n"
                                "  \"zeit\": \"2026-08-17T10:15:42.007\",\n"
                                "  \"gestartet\": \"2026-08-17T06:30:00.250\",\n"
                                "  \"server\": \"erreichbar\",\n"
                                "  \"serveradresse\": \"http://zeit.example:9000\",\n"
                                "  \"wartende_buchungen\": 3,\n"
                                "  \"letzter_fehler\": \"Server nicht erreichbar\"\n"
                                "}";
    const QByteArray written = readFile(_path);
    QCOMPARE(written, expected);

    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(written, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // A QJsonValue holds every JSON number as a double, so this proves the count is written as a
    // number and not as a string.
    QVERIFY(parsed.value(QStringLiteral("wartende_buchungen")).isDouble());
    QCOMPARE(parsed.value(QStringLiteral("wartende_buchungen")).toInt(), 3);
    // Parsing "zeit" back with milliseconds must give exactly kNow, so nothing is lost in the text
    // form.
    QCOMPARE(
        QDateTime::fromString(parsed.value(QStringLiteral("zeit")).toString(), Qt::ISODateWithMs),
        kNow);
    // A first successful write reports nothing; only a write after a failure is reported.
    QVERIFY(_reports.isEmpty());
}

void TestHeartbeat::terminalAndVersionFallBack()
{
    _state.workplaceName = QStringLiteral("   ");
    _state.versionLabel.reset();
    // The fallback depends on the machine, so the expected value is built the same way: the
    // trimmed host name, or "Terminal" when it is blank.
    const QString host = SystemFacts::hostName().trimmed();

    // toJson is called directly, so this test touches no file.
    const QJsonObject json = _state.toJson(kNow).toJsonObject();

    QCOMPARE(json.value(QStringLiteral("terminal")).toString(),
        host.isEmpty() ? QStringLiteral("Terminal") : host);
    QCOMPARE(json.value(QStringLiteral("version")).toString(), QStringLiteral("unbekannt"));
}

void TestHeartbeat::serverText_data()
{
    QTest::addColumn<ConnectionState>("connection");
    QTest::addColumn<QString>("text");
    // An unknown connection counts as reachable; only offline gives the negative text.
    QTest::newRow("unknown") << ConnectionState::unknown << QStringLiteral("erreichbar");
    QTest::newRow("online") << ConnectionState::online << QStringLiteral("erreichbar");
    QTest::newRow("offline") << ConnectionState::offline << QStringLiteral("nicht erreichbar");
}

void TestHeartbeat::serverText()
{
    QFETCH(ConnectionState, connection);
    QFETCH(QString, text);
    _state.connection = connection;
    QCOMPARE(_state.toJson(kNow).toJsonObject().value(QStringLiteral("server")).toString(), text);
}

void TestHeartbeat::replacesTheFileWholeWithoutLeavingTemporaryFiles()
{
    {
        // 4096 bytes of 'x' are longer than the new JSON, so a write into the old file without
        // truncating it would leave trailing x's and break the parse.
        QFile old(_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    const auto beating = heartbeat();
    QSignalSpy beaten(beating.get(), &Heartbeat::beaten);
    // start() beats without a call to beat(); its first beaten is awaited here.
    beating->start();
    QVERIFY(beaten.wait());
    // One minute later the second file must read kNow plus 60 s, which tells the second write from
    // the first.
    _clock.advance(std::chrono::minutes(1));
    // _state is changed after construction; the next beat picks it up through the callable.
    _state.waitingBookings = 0;
    QVERIFY(beatOnce(*beating));
    beating->stop();

    const QJsonObject parsed = QJsonDocument::fromJson(readFile(_path)).object();
    QCOMPARE(parsed.value(QStringLiteral("wartende_buchungen")).toInt(-1), 0);
    QCOMPARE(parsed.value(QStringLiteral("zeit")).toString(),
        HeartbeatState::timeText(kNow.addSecs(60)));
    // Only the target file is left, hidden entries included, so no temporary file remains after
    // the replacement.
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden),
        QStringList{ QStringLiteral("lebenszeichen.json") });
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(true));
}

void TestHeartbeat::emptyPathWritesAndReportsNothing()
{
    // A path of blanks counts as empty. The test does not wait after beat(), because no outcome is
    // expected: no file, no report, and lastOutcome stays empty.
    _path = QStringLiteral("  ");
    const auto beating = heartbeat();
    beating->beat();

    QVERIFY(QDir(_dir->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(_reports.isEmpty());
    QCOMPARE(beating->lastOutcome(), std::nullopt);
}

void TestHeartbeat::createsMissingFolders()
{
    // Two folder levels are missing; the beat must create both before it writes.
    _path = _dir->filePath(QStringLiteral("share/terminals/empfang.json"));
    QVERIFY(beatOnce(*heartbeat()));

    QVERIFY(!QJsonDocument::fromJson(readFile(_path)).object().isEmpty());
    QVERIFY(_reports.isEmpty());
}

void TestHeartbeat::writesDirectlyWhereNoTemporaryFileCanBeMade()
{
    // The file exists beforehand, so the write replaces its content directly, since no temporary
    // name fits beside it.
    _path = _dir->filePath(fullLengthName());
    {
        QFile old(_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    const auto beating = heartbeat();
    QVERIFY(beatOnce(*beating));

    QCOMPARE(QJsonDocument::fromJson(readFile(_path))
                 .object()
                 .value(QStringLiteral("terminal"))
                 .toString(),
        QStringLiteral("Empfang Halle 2"));
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(true));
    QVERIFY(_reports.isEmpty());
    // One entry means no temporary file was created or left next to the target.
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestHeartbeat::reportsFailureOnceAndRecoveryOnce()
{
    // A plain file where the folder should be: no folder can be made, whoever runs the test.
    const QString blocker = _dir->filePath(QStringLiteral("share"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The file named "share" sits where the folder must be, so every write fails until it is
    // removed.
    _path = blocker + QStringLiteral("/empfang.json");
    const auto beating = heartbeat();

    // Three failing beats in a row must give only one report.
    QVERIFY(beatOnce(*beating));
    QVERIFY(beatOnce(*beating));
    QVERIFY(beatOnce(*beating));
    QCOMPARE(_reports.size(), 1);
    QVERIFY2(_reports.first().startsWith(
                 QStringLiteral("Lebenszeichen kann nicht geschrieben werden: ")),
        qPrintable(_reports.first()));
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(false));

    // With the blocker gone, the next beat can create the folder and write.
    QVERIFY(QFile::remove(blocker));
    QVERIFY(beatOnce(*beating));
    QVERIFY(beatOnce(*beating));
    // Two good beats add exactly one recovery line, which names the path.
    QCOMPARE(_reports,
        QStringList({ _reports.first(),
            QStringLiteral("Lebenszeichen wird wieder geschrieben: %1").arg(_path) }));
    QVERIFY(QFile::exists(_path));
}

void TestHeartbeat::stalledFileKeepsTheEventLoopRunning()
{
    // Opening a FIFO for writing hangs until someone opens it for reading.
    const StalledFile stalled(_dir->filePath(fullLengthName()));
    // The stalled file uses the full-length name, so no temporary file fits beside it; the
    // Heartbeat must open the FIFO itself, and that open hangs.
    QVERIFY(stalled.isValid());
    _path = stalled.path();
    const auto beating = heartbeat();
    QSignalSpy beaten(beating.get(), &Heartbeat::beaten);
    beating->start();

    // Three 10 ms timer ticks arriving prove the event loop keeps turning while the write hangs.
    QTimer ticker;
    QSignalSpy ticks(&ticker, &QTimer::timeout);
    ticker.start(std::chrono::milliseconds(10));
    for (int tick = 0; tick < 3; ++tick)
        QVERIFY(ticks.wait());
    // No outcome is applied yet: the first write is still hanging, so lastOutcome stays empty.
    QVERIFY(beaten.isEmpty());
    QCOMPARE(beating->lastOutcome(), std::nullopt);

    // The next beats find the write still hanging: reported once, no second write beside it.
    beating->beat();
    // Both beats complete at once with a failed outcome and start no second write while the first
    // still hangs.
    beating->beat();
    QCOMPARE(beaten.size(), 2);
    // Only the first of the failing beats is reported.
    QCOMPARE(_reports.size(), 1);
    QVERIFY2(_reports.first().startsWith(
                 QStringLiteral("Lebenszeichen kann nicht geschrieben werden: %1").arg(_path)),
        qPrintable(_reports.first()));
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(false));

    // The share comes back: the hanging write goes through and counts as recovery.
    const QByteArray received = stalled.readFromWriter();
    // Reading from the FIFO lets the hanging write finish; its late beaten signal counts as
    // recovery.
    QVERIFY(beaten.wait());
    // The reader received the whole JSON document, not a fragment.
    QCOMPARE(QJsonDocument::fromJson(received).object().value(QStringLiteral("terminal")),
        QStringLiteral("Empfang Halle 2"));
    QCOMPARE(_reports.size(), 2);
    QCOMPARE(
        _reports.last(), QStringLiteral("Lebenszeichen wird wieder geschrieben: %1").arg(_path));
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(true));
    beating->stop();
}

void TestHeartbeat::stalledFileIsLeftBehindAtExit()
{
    // The helper executable named by QV_BLOCKED_FILE_CHILD is run with "heartbeat" and the FIFO
    // path. It must print only "waiting" and then exit normally with code 0, even though its write
    // never finishes.
    const StalledFile stalled(_dir->filePath(fullLengthName()));
    QVERIFY(stalled.isValid());
    QProcess child;
    // The child's error output is forwarded to the test log, while standard output is kept for the
    // comparison below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QStringLiteral(QV_BLOCKED_FILE_CHILD), { QStringLiteral("heartbeat"), stalled.path() });
    QVERIFY(child.waitForStarted());

    // The wait is bounded at 10 s. A child still running is killed so that it does not outlive the
    // test, and the test then fails with the message.
    const bool ended = child.waitForFinished(10000);
    if (!ended)
        child.kill();
    QVERIFY2(ended, "the process hangs at exit");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.readAllStandardOutput(), QByteArray("waiting\n"));
    QCOMPARE(child.exitCode(), 0);
}

// QTEST_GUILESS_MAIN provides the QCoreApplication event loop that signals, timers and
// QSignalSpy::wait need.
QTEST_GUILESS_MAIN(TestHeartbeat)
#include "tst_heartbeat.moc"
