/*
 * Exercises the connection help dialog against a scripted local HTTP server whose behaviour
 * follows _mode: up answers ping and login, down drops the ping, and refusing answers login with
 * 401. The ConnectionMonitor reads the settings through a lambda, so a test can change _settings
 * or _mode after init and the next check sees the change. Tests bring the monitor offline, open
 * the dialog as a task, and read labels and the "helpCheck" lines by object name. The dialog then
 * closes by button, by the monitor going online, or through the settings callback.
 */
#include "api/qv_exception.h"
#include "dialog_screen.h"
#include "format/display_formats.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "service_login.h"
#include "services/connection_monitor.h"
#include "ui/admin/connection_help_dialog.h"
#include "util/blocking_wait.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Start time; showsWhenTheServerWasLastReached also expects it as the last time the server was
// reached.
const QDateTime kNow(QDate(2026, 8, 17), QTime(7, 30), Qt::LocalTime);

// Read by the server scripts on every request, so switching modes mid-test changes the next
// answer.
enum class Server { up, down, refusing };

// Expected check lines: the setup list when no server address is set, the account list when login
// is refused, and the network list when the server can't be reached.
const QStringList kSetupChecks = {
    QStringLiteral("Serveradresse und Systemkonto in den Einstellungen hinterlegen."),
    QStringLiteral("Das Systemkonto muss berechtigt sein, für andere Benutzer zu stempeln."),
};
const QStringList kAccountChecks = {
    QStringLiteral("Benutzername des Systemkontos prüfen — Groß- und Kleinschreibung beachten."),
    QStringLiteral("Kennwort prüfen. Wurde es kürzlich geändert?"),
    QStringLiteral("Ist das Konto im Quavel gesperrt oder abgelaufen?"),
};
const QStringList kNetworkChecks = {
    QStringLiteral("Netzwerkverbindung des Geräts prüfen — WLAN verbunden?"),
    QStringLiteral("Serveradresse prüfen: Stimmen Adresse und Port?"),
    QStringLiteral("Läuft der RADivudAzavod auf dem Server-Rechner?"),
    QStringLiteral("Blockiert eine Firewall den Port?"),
    QStringLiteral("Ist der Server aus diesem Netz erreichbar (anderes WLAN, VPN)?"),
};

} // namespace

// Lets QvErrorKind serve as a QTest data column.
Q_DECLARE_METATYPE(QvErrorKind)

class TestConnectionHelpDialog : public QObject
{
    Q_OBJECT

private:
    Server _mode = Server::up;
    ManualClock _clock{ kNow };
    TerminalSettings _settings;
    std::unique_ptr<QTemporaryDir> _logDir;
    std::unique_ptr<SimHttpServer> _server;
    std::unique_ptr<ConnectionMonitor> _monitor;
    std::unique_ptr<QWidget> _screen;
    // Counts calls of the settings callback handed to the dialog.
    int _settingsOpened = 0;

    QCoro::Task<void> openHelp()
    {
        return ConnectionHelpDialog::show(
            _screen.get(), *_monitor, _settings.baseUrl(), [this] { ++_settingsOpened; },
            _clock.clock());
    }
    ConnectionHelpDialog *dialog() const { return _screen->findChild<ConnectionHelpDialog *>(); }
    QString text(const char *name) const
    {
        return dialog()->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    QPushButton *button(const char *name) const
    {
        return dialog()->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QStringList checks() const
    {
        QStringList texts;
        // Lines come back in child order, which is the order the comparisons expect.
        for (const QLabel *line : dialog()->findChildren<QLabel *>(QStringLiteral("helpCheck")))
            texts << line->text();
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        _mode = Server::up;
        _settingsOpened = 0;
        _clock.set(kNow);
        _logDir = std::make_unique<QTemporaryDir>();
        _server = std::make_unique<SimHttpServer>();
        QVERIFY(_server->listen() != 0);
        _server->script(
            QStringLiteral("/api/ping"), SimScript::answerWith([this](const SimRequest &) {
                SimResponse response = SimResponse::json(200, R"({"version":"7.3.0"})");
                // In down mode the connection is dropped instead of answered, so the ping fails as
                // a network error.
                response.drop = _mode == Server::down;
                return response;
            }));
        _server->script(
            QStringLiteral("/api/login"), SimScript::answerWith([this](const SimRequest &) {
                // Refusing answers login with 401; otherwise the login is the service account
                // answer.
                return _mode == Server::refusing
                    ? SimResponse::json(401, R"({"error":"invalid credentials"})")
                    : SimResponse::json(200, serviceLoginAnswer());
            }));
        _server->script(QStringLiteral("/api/userrights"), SimScript::answer(200, "[]"));
        _settings = TerminalSettings()
                        .withBaseUrl(_server->baseUrl())
                        .withServiceUser(QStringLiteral("terminal"))
                        .withServicePassword(QStringLiteral("geheim"));
        // Two second timeouts keep failing checks short. The shared clock means the retry
        // countdown moves only when a test advances it.
        _monitor = std::make_unique<ConnectionMonitor>(
            TerminalLog::fixed(_logDir->path(), _clock.clock()), [this] { return _settings; },
            ConnectionTestOptions{
                .pingTimeout = 2s, .requestTimeout = 2s, .clock = _clock.clock() });
        _screen = showDialogScreen(QSize(1024, 900));
    }
    void cleanup()
    {
        // The dialog's screen goes first, then the monitor, before the server and the log folder
        // it uses.
        _screen.reset();
        _monitor.reset();
        _server.reset();
        _logDir.reset();
    }

    void checkListFollowsTheReason_data()
    {
        QTest::addColumn<bool>("configured");
        // Stored as int and cast back to Server in the test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("not set up, although the reason names the Systemkonto")
            << false << int(Server::up) << kSetupChecks;
        QTest::newRow("account refused") << true << int(Server::refusing) << kAccountChecks;
        QTest::newRow("server unreachable") << true << int(Server::down) << kNetworkChecks;
    }

    void checkListFollowsTheReason()
    {
        QFETCH(bool, configured);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        _mode = Server(mode);
        // Clearing the base URL leaves the terminal not set up, and that picks the setup list.
        if (!configured)
            _settings = _settings.withBaseUrl(QString());
        blockingWait(_monitor->start());
        // Every row ends offline, even the one with the server up, because it has no address.
        QCOMPARE(_monitor->state(), ConnectionState::offline);

        QCoro::Task<void> showing = openHelp();
        QCOMPARE(checks(), expected);
        QCOMPARE(text("helpReason"), _monitor->reason().value_or(QString()));
        QCOMPARE(text("helpServer"), _settings.baseUrl());
        // Shown when the monitor has not been online since it started.
        QCOMPARE(text("helpLastOnline"), QStringLiteral("seit dem Start nicht"));
        QTest::mouseClick(button("helpClose"), Qt::LeftButton);
        blockingWait(std::move(showing));
    }

    void checkListFollowsTheKindNotTheText_data()
    {
        QTest::addColumn<QvErrorKind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("expected");

        const QString accountWords
            = QStringLiteral("Systemkonto nicht eingerichtet, Dienstkonto abgelehnt");
        const QString networkWords = QStringLiteral("Keine Verbindung zum Server.");
        // In two rows the reason text points at the other cause, so the check list must follow the
        // error kind rather than the words.
        QTest::newRow("network failure in the words of the account")
            << QvErrorKind::network << accountWords << kNetworkChecks;
        QTest::newRow("refused login in the words of the account")
            << QvErrorKind::authentication << accountWords << kAccountChecks;
        QTest::newRow("network failure in the words of the network")
            << QvErrorKind::network << networkWords << kNetworkChecks;
        QTest::newRow("refused login in the words of the network")
            << QvErrorKind::authentication << networkWords << kAccountChecks;
    }

    void checkListFollowsTheKindNotTheText()
    {
        QFETCH(QvErrorKind, kind);
        QFETCH(QString, reason);
        QFETCH(QStringList, expected);
        // reportFailure takes the monitor offline without any request to the server.
        _monitor->reportFailure(QvException(kind, reason));
        QCOMPARE(_monitor->state(), ConnectionState::offline);

        QCoro::Task<void> showing = openHelp();
        QCOMPARE(checks(), expected);
        QCOMPARE(text("helpReason"), reason);
        QTest::mouseClick(button("helpClose"), Qt::LeftButton);
        blockingWait(std::move(showing));
    }

    void countsDownAndClosesOnceOnline()
    {
        _mode = Server::down;
        blockingWait(_monitor->start());
        QCoro::Task<void> showing = openHelp();
        // After 12.5 seconds, 17.5 seconds remain and are shown as 17, so the seconds are rounded
        // down.
        QCOMPARE(text("helpNextAttempt"), QStringLiteral("in 30 Sekunden"));
        _clock.advance(12500ms);
        QTRY_COMPARE(text("helpNextAttempt"), QStringLiteral("in 17 Sekunden"));
        _clock.advance(20s);
        // 32.5 seconds have passed, past the 30 second attempt time, so the label shows "gleich".
        QTRY_COMPARE(text("helpNextAttempt"), QStringLiteral("gleich"));

        _mode = Server::up;
        // Retry starts a check at once, showing the running text and disabling the button. Going
        // online closes the dialog, which ends the wait.
        QTest::mouseClick(button("helpRetry"), Qt::LeftButton);
        QCOMPARE(text("helpNextAttempt"), QStringLiteral("läuft gerade …"));
        QVERIFY(!button("helpRetry")->isEnabled());
        blockingWait(std::move(showing));
        QCOMPARE(_monitor->state(), ConnectionState::online);
    }

    void failingRetryUpdatesTheDialog()
    {
        _mode = Server::refusing;
        blockingWait(_monitor->start());
        QCoro::Task<void> showing = openHelp();
        QCOMPARE(checks(), kAccountChecks);

        _mode = Server::down;
        // This retry fails for another reason, so the dialog stays open, switches to the network
        // list and enables retry again.
        QTest::mouseClick(button("helpRetry"), Qt::LeftButton);
        QTRY_COMPARE(checks(), kNetworkChecks);
        QTRY_VERIFY(button("helpRetry")->isEnabled());
        QVERIFY(dialog()->isVisible());
        QCOMPARE(text("helpReason"), _monitor->reason().value_or(QString()));
        QTest::mouseClick(button("helpClose"), Qt::LeftButton);
        blockingWait(std::move(showing));
    }

    void showsWhenTheServerWasLastReached()
    {
        blockingWait(_monitor->start());
        // Online at kNow, then a check 90 seconds later fails, so kNow remains the last time the
        // server was reached.
        _clock.advance(90s);
        _mode = Server::down;
        blockingWait(_monitor->check());
        QCoro::Task<void> showing = openHelp();
        QCOMPARE(text("helpLastOnline"), formatLastStamp(kNow, _clock.clock()));
        // Going online closes the dialog, so the wait returns.
        _monitor->reportSuccess();
        blockingWait(std::move(showing));
    }

    void settingsButtonClosesAndOpensTheGate()
    {
        _mode = Server::down;
        blockingWait(_monitor->start());
        QCoro::Task<void> showing = openHelp();
        // The settings button closes the dialog and calls the callback exactly once.
        QTest::mouseClick(button("helpSettings"), Qt::LeftButton);
        blockingWait(std::move(showing));
        QCOMPARE(_settingsOpened, 1);
    }

    void withoutSettingsPageTheEntryIsAbsent()
    {
        _mode = Server::down;
        blockingWait(_monitor->start());
        // An empty callback leaves the dialog without a settings button.
        QCoro::Task<void> showing = ConnectionHelpDialog::show(
            _screen.get(), *_monitor, _settings.baseUrl(), {}, _clock.clock());
        QVERIFY(!button("helpSettings"));
        QVERIFY(button("helpClose"));
        QTest::mouseClick(button("helpClose"), Qt::LeftButton);
        blockingWait(std::move(showing));
    }
};

QTEST_MAIN(TestConnectionHelpDialog)
#include "test_connection_help_dialog.moc"
