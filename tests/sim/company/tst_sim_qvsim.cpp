/*
 * Runs the qvsim executable as a child process on an OS-chosen port and checks it from outside.
 * The checks use the address it announces on standard output, HTTP requests to it, the clock lines
 * it takes on standard input, its exit codes and its standard-error messages. The helpers follow a
 * fixed order: start and read the announcement, talk to the process, then terminate it and check
 * for a clean exit. Every wait is capped at 10 s, so a hung process fails the test instead of
 * blocking it.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

/// The executable as the demo and the end-to-end tests start it.
class TestSimQvsim : public QObject
{
    Q_OBJECT

private:
    /// Starts the stand-in on a free port, writes `input` to it and returns the address it
    /// announces.
    QString startListening(QProcess &qvsim, QStringList arguments, const QByteArray &input = {})
    {
        // Port 0 lets the system pick a free port; the real address is only known from the
        // announcement line.
        qvsim.start(QStringLiteral(QVSIM_EXECUTABLE),
            QStringList{ QStringLiteral("--port"), QStringLiteral("0") } + arguments);
        if (!qvsim.waitForStarted())
            return {};
        // The input is written before reading. With `--clock-from-stdin` the process needs a valid
        // time line first, and exits with code 2 otherwise (see refusesToStartWithoutAClockLine).
        qvsim.write(input);
        QByteArray line;
        // Standard output may arrive in pieces, so chunks are collected until a newline appears or
        // a 10 s wait runs dry.
        while (!line.contains('\n') && qvsim.waitForReadyRead(10000))
            line += qvsim.readAllStandardOutput();
        const QRegularExpressionMatch match = QRegularExpression(
            QStringLiteral("^qvsim hört auf (http://127\\.0\\.0\\.1:[1-9]\\d*)\n"))
                                                  .match(QString::fromUtf8(line));
        if (!match.hasMatch())
            qWarning() << "Unerwartete Ausgabe:" << line;
        // With no match, `captured(1)` is an empty string; callers treat an empty address as a
        // failed start.
        return match.captured(1);
    }

    /// The server time the stand-in reports.
    static QDateTime serverTime(const QString &baseUrl)
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(baseUrl + QStringLiteral("/api/ping")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // On timeout an invalid QDateTime is returned, which makes the caller's comparison fail.
        if (!finished.wait(10000))
            return {};
        const QJsonObject ping = QJsonDocument::fromJson(reply->readAll()).object();
        return QDateTime::fromString(
            ping.value(QLatin1String("currentservertime")).toString(), Qt::ISODate);
    }

    // Requires the process to end within 10 s after being asked to terminate, with a normal exit
    // and code 0, not a crash.
    static bool stops(QProcess &qvsim)
    {
        qvsim.terminate();
        return qvsim.waitForFinished(10000) && qvsim.exitStatus() == QProcess::NormalExit
            && qvsim.exitCode() == 0;
    }

private Q_SLOTS:
    void servesUntilTerminated()
    {
        QProcess qvsim;
        const QString baseUrl = startListening(qvsim, {});
        QVERIFY(!baseUrl.isEmpty());

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(baseUrl + QStringLiteral("/api/ping")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        QVERIFY(stops(qvsim));
        // Standard error carries an access-log line per request in the form "METHOD path ->
        // status".
        QVERIFY(qvsim.readAllStandardError().contains("GET /api/ping -> 200"));
    }

    void takesItsClockFromStandardInput()
    {
        QProcess qvsim;
        const QString baseUrl = startListening(
            qvsim, { QStringLiteral("--clock-from-stdin") }, "2026-03-11T05:00:00+01:00\n");
        QVERIFY(!baseUrl.isEmpty());
        // An offset of 3600 s is the +01:00 written in the clock line.
        const QDateTime start(QDate(2026, 3, 11), QTime(5, 0), QTimeZone(3600));
        QCOMPARE(serverTime(baseUrl), start);

        // A line that is no time is skipped; the clock stays until the next valid one.
        qvsim.write("kein Datum\n2026-03-11T05:01:05+01:00\n");
        // Only the accepted line is confirmed on standard output, so the first full line read is
        // the confirmation of the valid time.
        QByteArray confirmed;
        while (!confirmed.contains('\n') && qvsim.waitForReadyRead(10000))
            confirmed += qvsim.readAllStandardOutput();
        QCOMPARE(confirmed, QByteArray("Uhr: 2026-03-11T05:01:05+01:00\n"));
        // From 05:00:00 to 05:01:05 is 65 s.
        QCOMPARE(serverTime(baseUrl), start.addSecs(65));

        QVERIFY(stops(qvsim));
        QVERIFY(qvsim.readAllStandardError().contains("Keine gültige Uhrzeit: kein Datum"));
    }

    void refusesToStartWithoutAClockLine()
    {
        QProcess qvsim;
        qvsim.start(QStringLiteral(QVSIM_EXECUTABLE),
            { QStringLiteral("--port"), QStringLiteral("0"),
                QStringLiteral("--clock-from-stdin") });
        QVERIFY(qvsim.waitForStarted());
        qvsim.write("morgen früh\n");
        // Closing stdin means no further line can follow the invalid one.
        qvsim.closeWriteChannel();
        QVERIFY(qvsim.waitForFinished(10000));
        // Exit code 2 marks a bad clock line, while unreadable data or state files give 1 (tests
        // below).
        QCOMPARE(qvsim.exitCode(), 2);
        QVERIFY(qvsim.readAllStandardError().startsWith("Keine gültige Uhrzeit: morgen früh"));
    }

    void writesItsBookingsWhenStoppedAndReadsThemAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("buchungen.json"));
        // The first run writes the file when stopped. The second run must start from that file and
        // write it again, so both runs check the saved content.
        for (int run = 1; run <= 2; ++run) {
            QProcess qvsim;
            QVERIFY(!startListening(qvsim, { QStringLiteral("--state"), path }).isEmpty());
            // On failure, standard error is printed as the message.
            QVERIFY2(stops(qvsim), qvsim.readAllStandardError().constData());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
            QCOMPARE(
                saved.value(QLatin1String("format")).toString(), QStringLiteral("qvsim-buchungen"));
            // Bookings are saved even though no request was made in either run.
            QVERIFY(!saved.value(QLatin1String("pairs")).toArray().isEmpty());
        }
    }

    void refusesAnUnreadableStateFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("buchungen.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // `[]` is valid JSON but not an object, so it is refused before the server listens; no
        // terminate is needed.
        file.write("[]");
        file.close();
        QProcess qvsim;
        qvsim.start(QStringLiteral(QVSIM_EXECUTABLE),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"), path });
        QVERIFY(qvsim.waitForFinished(10000));
        QCOMPARE(qvsim.exitCode(), 1);
        QVERIFY(qvsim.readAllStandardError().startsWith("Buchungsdatei nicht lesbar"));
    }

    void refusesUnreadableData()
    {
        QProcess qvsim;
        qvsim.start(QStringLiteral(QVSIM_EXECUTABLE),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                QStringLiteral("/nicht/vorhanden.json") });
        QVERIFY(qvsim.waitForFinished(10000));
        QCOMPARE(qvsim.exitCode(), 1);
        QVERIFY(qvsim.readAllStandardError().startsWith("Firmendaten nicht lesbar"));
    }

    void helpNamesEveryOption()
    {
        QProcess qvsim;
        qvsim.start(QStringLiteral(QVSIM_EXECUTABLE), { QStringLiteral("--help") });
        QVERIFY(qvsim.waitForFinished(10000));
        const QByteArray help = qvsim.readAllStandardOutput();
        // Each option listed here must appear in the help text, and the option itself is reported
        // on failure.
        for (const char *option : { "--port", "--data", "--latency", "--hash-password", "--state",
                 "--min-pair", "--clock-from-stdin", "--tls-cert", "--tls-key" })
            QVERIFY2(help.contains(option), option);
    }
};

QTEST_GUILESS_MAIN(TestSimQvsim)
#include "tst_sim_qvsim.moc"
