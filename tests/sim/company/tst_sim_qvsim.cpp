#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

/// The executable as the demo and the end-to-end tests start it.
class TestSimQvsim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesUntilTerminated()
    {
        QProcess qvsim;
        qvsim.start(
            QStringLiteral(QVSIM_EXECUTABLE), { QStringLiteral("--port"), QStringLiteral("0") });
        QVERIFY(qvsim.waitForStarted());
        QByteArray line;
        while (!line.contains('\n') && qvsim.waitForReadyRead(10000))
            line += qvsim.readAllStandardOutput();
        const QRegularExpressionMatch match = QRegularExpression(
            QStringLiteral("^qvsim hört auf (http://127\\.0\\.0\\.1:(\\d+))\n"))
                                                  .match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        QVERIFY(match.captured(2).toInt() > 0);

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(match.captured(1) + QStringLiteral("/api/ping")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        qvsim.terminate();
        QVERIFY(qvsim.waitForFinished(10000));
        QCOMPARE(qvsim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(qvsim.exitCode(), 0);
        QVERIFY(qvsim.readAllStandardError().contains("GET /api/ping -> 200"));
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
        for (const char *option : { "--port", "--data", "--latency", "--hash-password" })
            QVERIFY2(help.contains(option), option);
    }
};

QTEST_GUILESS_MAIN(TestSimQvsim)
#include "tst_sim_qvsim.moc"
