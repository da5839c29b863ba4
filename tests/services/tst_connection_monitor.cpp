/*
 * Drives ConnectionMonitor against a SimHttpServer whose /api/ping answer is read from the fixture
 * fields _serverUp and _serverTime at each request, while a ManualClock fixed at kNow feeds both
 * the monitor and its TerminalLog. Each test builds a fresh monitor through monitor(), steps it
 * with start(), check(), reportSuccess() and reportFailure(), and then inspects its state,
 * schedule, reason and failure along with the connection lines read back from the log file. QtTest
 * calls init() before and cleanup() after every test function and data row, so each one starts
 * with an up server, a new log directory and the clock at kNow.
 */
#include "api/qv_exception.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "services/connection_monitor.h"
#include "util/blocking_wait.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Terminal time for every test, given in UTC so the server times in clockWarningOncePerDeviation
// differ from it by exact, known amounts.
const QDateTime kNow(QDate(2026, 8, 17), QTime(10, 0), Qt::UTC);
// Prefix of each logged lost-connection message; the reason follows directly, as in kLost +
// unreachable.
const QString kLost = QStringLiteral("Verbindung verloren: ");
// The message logged once the server is reached again.
const QString kOnline = QStringLiteral("Verbindung zum Server steht");
// The only clock warning text any check may log; both the 150 s and the 150.5 s deviation produce
// this wording with 2 minutes.
const QString kTwoMinutesOff = QStringLiteral("Uhrzeit weicht um 2 Minuten von der Serverzeit ab — "
                                              "Buchungen könnten falsche Zeiten erhalten");

/// Date, tag, subject and their gaps before the message of a log line without subject.
constexpr qsizetype kMessageColumn = 19 + 2 + 8 + 2 + 28 + 2;

// Builds a login answer shaped like a JWT: a fixed first segment, the claims in the middle and a
// fixed last segment, joined by dots inside a "token" field.
QByteArray loginAnswer()
{
    // The claims are base64url-encoded without '=' padding, the form a JWT segment takes.
    const QByteArray claims
        = QByteArray(R"({"qvusername":"Terminal","qvisadmin":"0"})")
              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QByteArray(R"({"token":"eyJhbGciOiJIUzI1NiJ9.)") + claims + R"(.c2ln"})";
}

} // namespace

// Registers the enums with the meta-type system so QTest::addColumn and QFETCH in
// failureFollowsTheKind can carry them.
Q_DECLARE_METATYPE(QvErrorKind)
Q_DECLARE_METATYPE(ConnectionFailure)

class TestConnectionMonitor : public QObject
{
    Q_OBJECT

private:
    /// What the scripted server does at the moment; tests change it between checks.
    bool _serverUp = true;
    // When set, the ping answer carries this text as currentservertime; when empty the field is
    // left out and the monitor learns no server time.
    std::optional<QString> _serverTime;

    std::unique_ptr<SimHttpServer> _server;
    // A fresh directory per test keeps one test's log lines out of the next test's
    // connectionLines().
    std::unique_ptr<QTemporaryDir> _logDir;
    // Shared by the monitor, its log and connectionLines(); tests move it with advance() to shift
    // planned times.
    ManualClock _clock{ kNow };
    // The settings lambda in monitor() returns this member by value at each call, so changes made
    // after monitor() still reach the monitor.
    TerminalSettings _settings;

    // Builds a monitor that logs into _logDir on the manual clock, with short 2 s ping and request
    // timeouts, and asks for its settings through a lambda that reads _settings when called.
    std::unique_ptr<ConnectionMonitor> monitor()
    {
        return std::make_unique<ConnectionMonitor>(
            TerminalLog::fixed(_logDir->path(), _clock.clock()), [this] { return _settings; },
            ConnectionTestOptions{
                .pingTimeout = 2s, .requestTimeout = 2s, .clock = _clock.clock() });
    }

    /// The messages of the connection lines written so far.
    QStringList connectionLines() const
    {
        // A TerminalLog built with the same directory and clock names the same current file the
        // monitor writes to.
        QFile file(TerminalLog::fixed(_logDir->path(), _clock.clock()).currentFile());
        // No file yet means nothing has been logged, which counts as no lines.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList messages;
        // The tag as it stands in its padded column right after the 19-character timestamp; lines
        // with other tags, or too short to hold it, do not match.
        const QString tagColumn = QStringLiteral("  VERBIND   ");
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // The empty piece after the final newline is shorter than column 19 and so never
            // matches.
            if (line.mid(19, tagColumn.size()) == tagColumn)
                messages << line.mid(kMessageColumn);
        }
        return messages;
    }

    // Counts every ping the server has seen, whatever it answered; the timer test uses it to tell
    // whether checks still run.
    qsizetype pings() const { return _server->requestsFor(QStringLiteral("/api/ping")).size(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void intervals_data();
    void intervals();
    void periodicCheckKeepsPeriodUntilRescheduled();
    void stateLinesOncePerChange();
    void otherFailuresChangeNothing();
    void failureFollowsTheKind_data();
    void failureFollowsTheKind();
    void clockWarningOncePerDeviation();
    void incompleteSettingsStayOffline();
    void timerRunsChecksUntilDisposed();
};

void TestConnectionMonitor::init()
{
    // The fixture object lives across all tests, so the scripted server's behaviour and the clock
    // are put back here before each one.
    _serverUp = true;
    _serverTime.reset();
    _clock.set(kNow);
    _logDir = std::make_unique<QTemporaryDir>();
    QVERIFY(_logDir->isValid());

    _server = std::make_unique<SimHttpServer>();
    QVERIFY(_server->listen() != 0);
    // The ping script reads _serverUp and _serverTime at each request, so tests switch the
    // server's behaviour between checks without scripting it again.
    _server->script(QStringLiteral("/api/ping"), SimScript::answerWith([this](const SimRequest &) {
        if (!_serverUp) {
            SimResponse gone;
            // A dropped request gets no HTTP answer at all; stateLinesOncePerChange shows the
            // monitor then reports the server as unreachable under its base URL.
            gone.drop = true;
            return gone;
        }
        // The version given here comes back from serverVersion() after a successful check.
        QJsonObject body{ { QStringLiteral("version"), QStringLiteral("7.3.0") } };
        if (_serverTime)
            body.insert(QStringLiteral("currentservertime"), *_serverTime);
        return SimResponse::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }));
    // Login and rights are answered too, so any such request the monitor makes succeeds.
    _server->script(QStringLiteral("/api/login"), SimScript::answer(200, loginAnswer()));
    _server->script(QStringLiteral("/api/userrights"), SimScript::answer(200, "[]"));

    // Complete settings; incompleteSettingsStayOffline clears the password to make them
    // incomplete.
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(QStringLiteral("dienst-geheim"));
}

void TestConnectionMonitor::cleanup()
{
    // The server goes first, then the directory with the log file is removed.
    _server.reset();
    _logDir.reset();
}

// Expected delay to the next check: the period while online; while offline the shorter of the
// period and 30 s, so 60 gives 30, 10 stays 10 and 3600 gives 30.
void TestConnectionMonitor::intervals_data()
{
    QTest::addColumn<int>("checkSeconds");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("expectedSeconds");

    QTest::newRow("60, online") << 60 << true << 60;
    QTest::newRow("60, offline retries after 30") << 60 << false << 30;
    QTest::newRow("10, online") << 10 << true << 10;
    QTest::newRow("10, offline retries after 10") << 10 << false << 10;
    QTest::newRow("3600, offline retries after 30") << 3600 << false << 30;
}

void TestConnectionMonitor::intervals()
{
    QFETCH(int, checkSeconds);
    QFETCH(bool, serverUp);
    QFETCH(int, expectedSeconds);

    _serverUp = serverUp;
    _settings = _settings.withConnectionCheckSeconds(checkSeconds);
    const auto subject = monitor();
    // Nothing is planned before start().
    QVERIFY(!subject->nextCheckAt());
    blockingWait(subject->start());

    QCOMPARE(subject->state(), serverUp ? ConnectionState::online : ConnectionState::offline);
    QVERIFY(subject->nextCheckAt());
    // The clock has not moved from kNow, so the seconds to the next check are the delay itself.
    QCOMPARE(kNow.secsTo(*subject->nextCheckAt()), expectedSeconds);
}

// Traces the schedule: the online start at kNow plans kNow+60. At +10 s a failing check() turns
// offline but keeps kNow+60. reportSuccess() then plans now+60, that is kNow+70, and a network
// failure at +15 s plans now+30, that is kNow+45.
void TestConnectionMonitor::periodicCheckKeepsPeriodUntilRescheduled()
{
    const auto subject = monitor();
    blockingWait(subject->start());
    QCOMPARE(subject->state(), ConnectionState::online);
    const QDateTime firstTick = kNow.addSecs(60);
    QCOMPARE(*subject->nextCheckAt(), firstTick);

    _clock.advance(10s);
    _serverUp = false;
    // An explicit check changes the state but not the planned time.
    blockingWait(subject->check());
    QCOMPARE(subject->state(), ConnectionState::offline);
    QCOMPARE(*subject->nextCheckAt(), firstTick);

    _serverUp = true;
    subject->reportSuccess();
    QCOMPARE(subject->state(), ConnectionState::online);
    QCOMPARE(*subject->nextCheckAt(), _clock.now().addSecs(60));

    _clock.advance(5s);
    subject->reportFailure(QvException(QvErrorKind::network,
        QStringLiteral("Der Server antwortet nicht. Bitte in einem Moment erneut versuchen.")));
    QCOMPARE(subject->state(), ConnectionState::offline);
    QCOMPARE(*subject->nextCheckAt(), _clock.now().addSecs(30));
}

// Checks that log lines and the lost reason change only with a change of state, and records
// checking() at each changed signal.
void TestConnectionMonitor::stateLinesOncePerChange()
{
    const auto subject = monitor();
    QList<bool> checkingAtSignal;
    // Qt drops the connection when the monitor, its sender, is destroyed at the end of the test,
    // so the captured references are not used afterwards.
    connect(subject.get(), &ConnectionMonitor::changed, this,
        [&checkingAtSignal, &subject] { checkingAtSignal << subject->checking(); });

    _serverUp = false;
    blockingWait(subject->start());
    // The reason names the server's base URL.
    const QString unreachable = QStringLiteral("Der Server ist unter \"%1\" nicht erreichbar. "
                                               "Bitte Adresse, Port und Netzwerk prüfen.")
                                    .arg(_server->baseUrl());
    QCOMPARE(subject->state(), ConnectionState::offline);
    QCOMPARE(subject->reason(), std::optional(unreachable));
    QCOMPARE(subject->failure(), std::optional(ConnectionFailure::unreachable));
    // The server was never reached, so there is no last online time.
    QVERIFY(!subject->lastOnline());
    QCOMPARE(connectionLines(), QStringList{ kLost + unreachable });
    // start, state change, end
    QCOMPARE(checkingAtSignal, (QList<bool>{ true, true, false }));

    checkingAtSignal.clear();
    // A second failing check logs nothing new and signals only its start and end, since the state
    // stays offline.
    blockingWait(subject->check());
    QCOMPARE(connectionLines().size(), 1);
    QCOMPARE(checkingAtSignal, (QList<bool>{ true, false }));

    _serverUp = true;
    // Moving the clock makes lastOnline() distinguishable from kNow: it must be kNow plus one
    // minute.
    _clock.advance(1min);
    blockingWait(subject->check());
    QCOMPARE(subject->state(), ConnectionState::online);
    QCOMPARE(subject->reason(), std::nullopt);
    QCOMPARE(subject->failure(), std::nullopt);
    QCOMPARE(subject->lastOnline(), std::optional(_clock.now()));
    QCOMPARE(subject->serverVersion(), QStringLiteral("7.3.0"));
    // Reporting success while already online adds no second online line: after the check and this
    // call only one has been added.
    subject->reportSuccess();
    QCOMPARE(connectionLines().size(), 2);
    QCOMPARE(connectionLines().last(), kOnline);

    const QString noAnswer
        = QStringLiteral("Der Server antwortet nicht. Bitte in einem Moment erneut versuchen.");
    // Repeated network failures log only the first; the later authentication failure neither
    // replaces the reason nor writes a line, because the monitor is already offline.
    subject->reportFailure(QvException(QvErrorKind::network, noAnswer));
    subject->reportFailure(QvException(QvErrorKind::network, noAnswer));
    subject->reportFailure(QvException(QvErrorKind::authentication,
        QStringLiteral("Das Terminal konnte sich nicht am Server anmelden. Bitte den "
                       "Administrator verständigen.")));
    QCOMPARE(subject->reason(), std::optional(noAnswer));
    QCOMPARE(connectionLines(), (QStringList{ kLost + unreachable, kOnline, kLost + noAnswer }));
}

// Failures of the kinds server, unknownEmployee and configuration say nothing about the
// connection: state, planned check, log and signals stay as they were.
void TestConnectionMonitor::otherFailuresChangeNothing()
{
    const auto subject = monitor();
    blockingWait(subject->start());
    const std::optional<QDateTime> nextCheck = subject->nextCheckAt();
    const QStringList lines = connectionLines();
    // Created after start() so that only signals from the reports below are counted.
    QSignalSpy changes(subject.get(), &ConnectionMonitor::changed);

    // Moving the clock makes any rescheduling visible, since a new plan would lie past the old
    // one.
    _clock.advance(5s);
    subject->reportFailure(QvException(QvErrorKind::server,
        QStringLiteral(
            "Dem Systemkonto des Terminals fehlt das Recht, Kommt, Geht und Pause buchen."),
        QStringLiteral("RPC WTPunchIn: right_nr: {A5412A21-7D1C-4918-8225-0FF0B05655A9}")));
    subject->reportFailure(QvException(
        QvErrorKind::unknownEmployee, QStringLiteral("Diese Personalnummer ist nicht bekannt.")));
    subject->reportFailure(
        QvException(QvErrorKind::configuration, QStringLiteral("nicht eingerichtet")));

    QCOMPARE(subject->state(), ConnectionState::online);
    QCOMPARE(subject->nextCheckAt(), nextCheck);
    QCOMPARE(connectionLines(), lines);
    QCOMPARE(changes.size(), 0);
}

// Each message is used with both kinds, so the failure must follow the kind and not the words of
// the message.
void TestConnectionMonitor::failureFollowsTheKind_data()
{
    QTest::addColumn<QvErrorKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<ConnectionFailure>("failure");

    const QString accountWords = QStringLiteral("Das Dienstkonto wurde abgelehnt.");
    const QString networkWords = QStringLiteral("Keine Verbindung zum Server.");
    QTest::newRow("network failure naming the account")
        << QvErrorKind::network << accountWords << ConnectionFailure::unreachable;
    QTest::newRow("refused login naming the account")
        << QvErrorKind::authentication << accountWords << ConnectionFailure::accountRefused;
    QTest::newRow("network failure naming the connection")
        << QvErrorKind::network << networkWords << ConnectionFailure::unreachable;
    QTest::newRow("refused login naming the connection")
        << QvErrorKind::authentication << networkWords << ConnectionFailure::accountRefused;
}

void TestConnectionMonitor::failureFollowsTheKind()
{
    QFETCH(QvErrorKind, kind);
    QFETCH(QString, message);
    QFETCH(ConnectionFailure, failure);

    const auto subject = monitor();
    // Even without start() a reported failure turns the monitor offline.
    subject->reportFailure(QvException(kind, message));
    QCOMPARE(subject->state(), ConnectionState::offline);
    QCOMPARE(subject->reason(), std::optional(message));
    QCOMPARE(subject->failure(), std::optional(failure));
}

// Trace against 10:00 UTC: 09:57:30Z is 150 s off and warns; the same instant written with +02:00
// does not warn again; 30 s off logs nothing, and the next 150 s warns again. A time without zone
// and a missing time give no offset, and after each the next 150 s check warns again. The last,
// 09:57:29.500Z, leaves an offset of 150500 ms.
void TestConnectionMonitor::clockWarningOncePerDeviation()
{
    // The server's time at each check (the terminal's clock stands at 10:00 UTC), whether
    // it gives an offset, and how many warnings the log holds afterwards.
    struct Check
    {
        // Server time put into the ping answer, or none.
        std::optional<QString> serverTime;
        // Whether clockOffset() holds a value after this check.
        bool offset;
        // Warnings in the log in total after this check, not new ones.
        int warnings;
    };
    const QList<Check> checks{
        { QStringLiteral("2026-08-17T09:57:30Z"), true, 1 },
        { QStringLiteral("2026-08-17T11:57:30+02:00"), true, 1 },
        { QStringLiteral("2026-08-17T09:59:30Z"), true, 1 },
        { QStringLiteral("2026-08-17T09:57:30Z"), true, 2 },
        { QStringLiteral("2026-08-17T09:57:30"), false, 2 },
        { QStringLiteral("2026-08-17T09:57:30Z"), true, 3 },
        { std::nullopt, false, 3 },
        { QStringLiteral("2026-08-17T09:57:29.500Z"), true, 4 },
    };

    // The monitor is never started; each check() alone updates the clock offset.
    const auto subject = monitor();
    for (qsizetype i = 0; i < checks.size(); ++i) {
        _serverTime = checks.at(i).serverTime;
        blockingWait(subject->check());
        QCOMPARE(subject->state(), ConnectionState::online);
        QCOMPARE(subject->clockOffset().has_value(), checks.at(i).offset);
        // Keeps only the clock warning lines among the connection lines.
        const QStringList warnings = connectionLines().filter(QStringLiteral("Uhrzeit weicht"));
        // The message names the check, counted from 1, and how many warnings were found.
        QVERIFY2(warnings.size() == checks.at(i).warnings,
            qPrintable(QStringLiteral("check %1: %2 warnings").arg(i + 1).arg(warnings.size())));
        for (const QString &warning : warnings)
            QCOMPARE(warning, kTwoMinutesOff);
    }
    // 10:00:00 minus 09:57:29.5 is 150.5 s; the terminal being ahead of the server gives a
    // positive offset.
    QCOMPARE(subject->clockOffset(), std::optional(150500ms));
    QVERIFY(subject->clockOffTrack());
}

// With the password cleared the settings are incomplete: the monitor stays offline as
// notConfigured, sends no request at all, logs one lost line and retries after 30 s, the offline
// delay for the default 60 s period.
void TestConnectionMonitor::incompleteSettingsStayOffline()
{
    _settings = _settings.withServicePassword(QString());
    const auto subject = monitor();
    blockingWait(subject->start());

    const QString reason = QStringLiteral(
        "Das Terminal ist noch nicht eingerichtet: Serveradresse oder Systemkonto fehlen.");
    QCOMPARE(subject->state(), ConnectionState::offline);
    QCOMPARE(subject->reason(), std::optional(reason));
    QCOMPARE(subject->failure(), std::optional(ConnectionFailure::notConfigured));
    QVERIFY(!subject->checking());
    QCOMPARE(connectionLines(), QStringList{ kLost + reason });
    QCOMPARE(_server->requests().size(), 0);
    QCOMPARE(kNow.secsTo(*subject->nextCheckAt()), 30);
}

// A one-second period lets the monitor's own timer run checks during the test; the test then shows
// dispose() stops it.
void TestConnectionMonitor::timerRunsChecksUntilDisposed()
{
    _settings = _settings.withConnectionCheckSeconds(1);
    const auto subject = monitor();
    blockingWait(subject->start());
    // start() sends exactly one ping.
    QCOMPARE(pings(), 1);

    // The manual clock moves past the due time; QTRY then waits up to 5 s of real time for the
    // timer to send the second ping.
    _clock.advance(5s);
    QTRY_COMPARE_WITH_TIMEOUT(pings(), 2, 5000);
    // After the timer's check the next one is planned one period from the manual clock's now.
    QCOMPARE(subject->nextCheckAt(), std::optional(_clock.now().addSecs(1)));
    // Waits for the running check to finish before disposing.
    QTRY_VERIFY(!subject->checking());

    subject->dispose();
    const qsizetype seen = pings();
    // 1.5 s is longer than the one-second period, so a live timer would have sent another ping.
    QTest::qWait(1500);
    QCOMPARE(pings(), seen);
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestConnectionMonitor)
#include "tst_connection_monitor.moc"
