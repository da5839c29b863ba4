#include "manual_clock.h"
#include "platform/system_facts.h"
#include "services/heartbeat.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime kStarted(QDate(2026, 8, 17), QTime(6, 30, 0, 250));
const QDateTime kNow(QDate(2026, 8, 17), QTime(10, 15, 42, 7));

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

HeartbeatState sampleState()
{
    HeartbeatState state;
    state.workplaceName = QStringLiteral("  Empfang Halle 2 ");
    state.versionLabel = QStringLiteral("Version 3.2.0 (17)");
    state.baseUrl = QStringLiteral("http://zeit.example:9000");
    state.connection = ConnectionState::online;
    state.waitingBookings = 3;
    state.started = kStarted;
    state.lastError = QStringLiteral("Server nicht erreichbar");
    return state;
}

} // namespace

class TestHeartbeat : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _dir;
    ManualClock _clock{ kNow };
    QString _path;
    HeartbeatState _state;
    QStringList _reports;

    std::unique_ptr<Heartbeat> heartbeat()
    {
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
};

void TestHeartbeat::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _path = _dir->filePath(QStringLiteral("lebenszeichen.json"));
    _state = sampleState();
    _reports.clear();
    _clock.set(kNow);
}

void TestHeartbeat::fileHasKeysInOrderAndTheStatesValues()
{
    heartbeat()->beat();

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
    QVERIFY(parsed.value(QStringLiteral("wartende_buchungen")).isDouble());
    QCOMPARE(parsed.value(QStringLiteral("wartende_buchungen")).toInt(), 3);
    QCOMPARE(
        QDateTime::fromString(parsed.value(QStringLiteral("zeit")).toString(), Qt::ISODateWithMs),
        kNow);
    QVERIFY(_reports.isEmpty());
}

void TestHeartbeat::terminalAndVersionFallBack()
{
    _state.workplaceName = QStringLiteral("   ");
    _state.versionLabel.reset();
    const QString host = SystemFacts::hostName().trimmed();

    const QJsonObject json = _state.toJson(kNow).toJsonObject();

    QCOMPARE(json.value(QStringLiteral("terminal")).toString(),
        host.isEmpty() ? QStringLiteral("Terminal") : host);
    QCOMPARE(json.value(QStringLiteral("version")).toString(), QStringLiteral("unbekannt"));
}

void TestHeartbeat::serverText_data()
{
    QTest::addColumn<ConnectionState>("connection");
    QTest::addColumn<QString>("text");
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
        QFile old(_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    const auto beating = heartbeat();
    beating->start();
    _clock.advance(std::chrono::minutes(1));
    _state.waitingBookings = 0;
    beating->beat();
    beating->stop();

    const QJsonObject parsed = QJsonDocument::fromJson(readFile(_path)).object();
    QCOMPARE(parsed.value(QStringLiteral("wartende_buchungen")).toInt(-1), 0);
    QCOMPARE(parsed.value(QStringLiteral("zeit")).toString(),
        HeartbeatState::timeText(kNow.addSecs(60)));
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden),
        QStringList{ QStringLiteral("lebenszeichen.json") });
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(true));
}

void TestHeartbeat::emptyPathWritesAndReportsNothing()
{
    _path = QStringLiteral("  ");
    const auto beating = heartbeat();
    beating->beat();

    QVERIFY(QDir(_dir->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(_reports.isEmpty());
    QCOMPARE(beating->lastOutcome(), std::nullopt);
}

void TestHeartbeat::createsMissingFolders()
{
    _path = _dir->filePath(QStringLiteral("share/terminals/empfang.json"));
    heartbeat()->beat();

    QVERIFY(!QJsonDocument::fromJson(readFile(_path)).object().isEmpty());
    QVERIFY(_reports.isEmpty());
}

void TestHeartbeat::writesDirectlyWhereNoTemporaryFileCanBeMade()
{
    // The name fills the file system's limit, so no temporary name beside it fits; the
    // content must still arrive.
    _path = _dir->filePath(QString(250, QLatin1Char('h')) + QStringLiteral(".json"));
    {
        QFile old(_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    const auto beating = heartbeat();
    beating->beat();

    QCOMPARE(QJsonDocument::fromJson(readFile(_path))
                 .object()
                 .value(QStringLiteral("terminal"))
                 .toString(),
        QStringLiteral("Empfang Halle 2"));
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(true));
    QVERIFY(_reports.isEmpty());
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
    _path = blocker + QStringLiteral("/empfang.json");
    const auto beating = heartbeat();

    beating->beat();
    beating->beat();
    beating->beat();
    QCOMPARE(_reports.size(), 1);
    QVERIFY2(_reports.first().startsWith(
                 QStringLiteral("Lebenszeichen kann nicht geschrieben werden: ")),
        qPrintable(_reports.first()));
    QCOMPARE(beating->lastOutcome(), std::optional<bool>(false));

    QVERIFY(QFile::remove(blocker));
    beating->beat();
    beating->beat();
    QCOMPARE(_reports,
        QStringList({ _reports.first(),
            QStringLiteral("Lebenszeichen wird wieder geschrieben: %1").arg(_path) }));
    QVERIFY(QFile::exists(_path));
}

QTEST_GUILESS_MAIN(TestHeartbeat)
#include "tst_heartbeat.moc"
