// The terminal program stopped by the system: SIGTERM from a service manager or SIGINT from a
// console ends it in order, logged, with exit code 0, so that a kiosk service leaves it off.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Empty while no log exists, so the polling wait keeps trying.
QString logOf(const QString &profile)
{
    QFile file(profile + QStringLiteral("/logs/qvdazevodiro.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestStopRequest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _folder;
    QString _profile;

private Q_SLOTS:
    // Imports settings once into a profile with logging on, so each run writes the log the test
    // reads.
    void initTestCase()
    {
        const QString settings = _folder.filePath(QStringLiteral("einstellungen.json"));
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Split: moc takes a "//" inside a string here for a comment.
        file.write("{\"format\":\"qvdazevodiro-einstellungen\",\"einstellungen\":"
                   "{\"baseUrl\":\"http:/"
                   "/127.0.0.1:9\",\"serviceUser\":\"terminal\",\"logEnabled\":true,"
                   "\"logDaily\":false,\"soundEnabled\":false}}");
        file.close();
        _profile = _folder.filePath(QStringLiteral("Profil"));
        QProcess import;
        import.start(qEnvironmentVariable("QV_TERMINAL_PROGRAM"),
            { "--profile", _profile, "--import-settings", settings });
        QVERIFY(import.waitForFinished(60000));
        QCOMPARE(import.exitCode(), 0);
    }

    // Both rows must end the same way; only the signal name in the log differs.
    void endsInOrder_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("logged");
        QTest::newRow("service manager") << int(SIGTERM) << QStringLiteral("SIGTERM");
        QTest::newRow("console") << int(SIGINT) << QStringLiteral("SIGINT");
    }

    void endsInOrder()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, logged);
        // Deleting the old log makes both searched lines come from this run.
        QFile::remove(_profile + QStringLiteral("/logs/qvdazevodiro.log"));
        QProcess terminal;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program show its window without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        terminal.setProcessEnvironment(environment);
        terminal.start(qEnvironmentVariable("QV_TERMINAL_PROGRAM"), { "--profile", _profile });
        QVERIFY(terminal.waitForStarted());
        // Waits up to 30 s for the log line of the first picture, so the signal arrives after
        // start-up.
        QTRY_VERIFY_WITH_TIMEOUT(
            logOf(_profile).contains(QStringLiteral("Erstes Bild nach")), 30000);

        ::kill(static_cast<pid_t>(terminal.processId()), signalNumber);
        QVERIFY(terminal.waitForFinished(30000));
        // A process ended by the signal's default action would give CrashExit. A normal exit with
        // code 0 shows the program caught the signal and shut itself down.
        QCOMPARE(terminal.exitStatus(), QProcess::NormalExit);
        QCOMPARE(terminal.exitCode(), 0);
        // The log must name the signal that was received, here SIGTERM or SIGINT.
        QVERIFY2(logOf(_profile).contains(
                     QStringLiteral("Terminal vom System beendet (%1)").arg(logged)),
            qPrintable(logOf(_profile)));
    }
};

QTEST_GUILESS_MAIN(TestStopRequest)
#include "tst_stop_request.moc"
