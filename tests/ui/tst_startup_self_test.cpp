// The check of the server interface 30 seconds after start, with the real catalogue against
// the stand-in: what it leaves in the log.

#include "demo_terminal.h"
#include "selftest/api_check_result.h"
#include "services/connection_monitor.h"
#include "services/terminal_log.h"
#include "ui/session/startup_self_test.h"

#include <QFile>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

// Checks the startup interface check end to end against the scripted server, and checks how a list
// of results is turned into the report's headline, detail and failure lines.
class TestStartupSelfTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failuresGoIntoTheLogWithTheirHints();
    void reportLines();

private:
    QString logText() const;

    std::unique_ptr<DemoTerminal> _terminal;
};

// Reads the terminal's current log file whole as UTF-8. It returns an empty string when the file
// cannot be opened, so a QTRY loop that calls it keeps polling instead of failing.
QString TestStartupSelfTest::logText() const
{
    QFile file(_terminal->state().log().currentFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void TestStartupSelfTest::failuresGoIntoTheLogWithTheirHints()
{
    QString error;
    _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &error);
    QVERIFY2(_terminal, qPrintable(error));
    // Scripting the vacation requests resource to answer with an object, "{}", where a list is
    // expected makes exactly one reading check fail.
    _terminal->server().script(
        QStringLiteral("/api/vacationrequests"), SimScript::answer(200, QByteArray("{}")));
    // The screen makes its services when it opens; the hook is asked for them when it runs.
    _terminal->setStartupCheck([this] { return StartupSelfTest::check(_terminal->services())(); });
    QVERIFY(_terminal->open(_terminal->baseSettings()));
    QTRY_COMPARE_WITH_TIMEOUT(
        _terminal->state().connection().state(), ConnectionState::online, 10000);
    // The 30-second startup delay is skipped by finding the timer by object name and restarting it
    // with 1 ms.
    auto *startup = _terminal->page().findChild<QTimer *>(QStringLiteral("startupTimer"));
    QVERIFY(startup);
    startup->start(1ms);

    // The check runs asynchronously after the timer fires, so the test polls the log for up to 60
    // s for its summary line.
    QTRY_VERIFY_WITH_TIMEOUT(
        logText().contains(QStringLiteral("Prüfung der Schnittstelle: 1 Fehler gefunden.")), 60000);
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("Urlaub — Urlaubsanträge lesen: Die Ressource liefert "
                                         "keine Liste. | Antwortformat des Servers prüfen.")),
        qPrintable(log));
    // The reading catalogue only: no writing probe reached the server.
    QVERIFY(_terminal->server().requestsFor(QStringLiteral("WTPunchIn")).isEmpty());
    _terminal->close();
    _terminal.reset();
}

// Four results (one ok, two failed, one warning) give "2 Fehler gefunden." The durations add up to
// 16 ms, which shows as "0.0 s". A failure's hint follows " | " with its newline turned into a
// space, and an empty hint drops the separator. The warning's hint "anlegen" does not appear among
// the failures.
void TestStartupSelfTest::reportLines()
{
    const QList<ApiCheckResult> results{
        { "Verbindung", "Antwortzeit", CheckVerdict::ok, "9 ms", {}, 9ms },
        { "Rechte", "Rechte des Systemkontos", CheckVerdict::failed, "R_A",
            "Zuweisen:\n• R_A — eins", 5ms },
        { "Urlaub", "Urlaubskonto", CheckVerdict::warn, "für 2026 kein Urlaubskonto", "anlegen",
            1ms },
        { "Grenzbereiche", "Ungültige Kennung", CheckVerdict::failed, "kaputt", {}, 1ms },
    };
    const AdminFlow::StartupReport report = StartupSelfTest::reportOf(results);
    QCOMPARE(report.headline, QStringLiteral("2 Fehler gefunden."));
    QCOMPARE(report.detail, QStringLiteral("1 in Ordnung · 1 Hinweis · 0.0 s"));
    QCOMPARE(report.failures,
        (QStringList{ "Rechte — Rechte des Systemkontos: R_A | Zuweisen: • R_A — eins",
            "Grenzbereiche — Ungültige Kennung: kaputt" }));
}

QTEST_MAIN(TestStartupSelfTest)
#include "tst_startup_self_test.moc"
