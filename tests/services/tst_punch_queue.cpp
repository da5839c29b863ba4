/*
 * Exercises PunchQueue, which stores punches that could not be booked and later sends them to the
 * server in order through PunchService and QvApiClient. Each test starts with a fresh profile, a
 * manual clock and a SimHttpServer scripted per RPC method. The client, service and log read the
 * shared _settings through lambdas, so changing _settings later redirects all of them. Results are
 * read from three places: the booking requests the server received, the queue's count and pending
 * list, and the lines TerminalLog appended to its file. Restarts are modelled by makeQueue
 * followed by load, and crashes by child processes that are killed before they can clean up.
 */
#include "api/qv_api_client.h"
#include "company/company_state.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "platform/app_paths.h"
#include "punch_test_support.h"
#include "services/pending_punch_store.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "services/terminal_log.h"
#include "test_profile.h"
#include "util/blocking_wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// Upper-case and braced; one test has the server return it lower-cased, and the stamp still counts
// as this employee's.
const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");
const QString kEmployee = QStringLiteral("Anna Müller (4711)");
// Every punch is queued at this time unless a test says otherwise, and the manual clock starts
// here, so no punch is old when a run begins.
const QDateTime kNow(QDate(2026, 3, 11), QTime(11, 30));

// Returns the stamp string for the given hour and minute on kNow's day, in the same form the
// client sends as sStamptime.
QString at(int hour, int minute)
{
    return PunchService::stampTime(QDateTime(kNow.date(), QTime(hour, minute)));
}

PendingPunch punch(PendingAction action, const QString &stamptime, const QDateTime &queuedAt = kNow)
{
    return PendingPunch(kUserNr, kEmployee, action, stamptime, queuedAt, 60min);
}

/// The booking requests the server saw, as "{method} {sStamptime}", in order.
QStringList bookings(const SimHttpServer &server)
{
    QStringList seen;
    // Login and stamp-pair lookups are skipped, so the list holds only bookings, each with the
    // stamp time the client sent.
    for (const SimRequest &request : server.requests()) {
        const QString method = request.rpcMethod();
        if (method.startsWith(QLatin1String("WTPunch")))
            seen << method + QLatin1Char(' ')
                    + paramsOf(request).value(QLatin1String("sStamptime")).toString();
    }
    return seen;
}

} // namespace

// init gives every test slot its own profile, server and queue, so no test sees another's stored
// punches or log lines.
class TestPunchQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sentInOrderOnceTheServerIsBack();
    void stampAlreadyOnTheServerIsNotBookedAgain_data();
    void stampAlreadyOnTheServerIsNotBookedAgain();
    void samePunchQueuedTwiceIsBookedOnce();
    void failedCheckStillSends();
    void serverGoingAwayKeepsTheRestInOrder_data();
    void serverGoingAwayKeepsTheRestInOrder();
    void refusedPunchIsDroppedAndTheRunGoesOn();
    void expiredPunchIsDroppedWithItsLogLine();
    void oneRunAtATimeAndPunchesQueuedMeanwhileAreKept();
    void discardAllAlsoStopsARun();
    void loadCountsAndLogsTakenOverPunches();
    void unreadableStoredEntriesAreSkipped();
    void unwritableStoreRefusesThePunch();
    void acceptedPunchSurvivesAKillAndIsSentOnce();
    void runKilledMidwayBooksEveryPunchOnce_data();
    void runKilledMidwayBooksEveryPunchOnce();

private:
    void startServer(quint16 port = 0);
    /// Logins, no stamps on the server, every booking accepted. Scripts added before take
    /// precedence.
    void scriptDefaults();
    void makeQueue();
    /// The log line's columns after the time stamp, as TerminalLog writes them.
    bool logged(const QString &tag, const QString &message) const;
    QStringList logLines() const;

    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<SimHttpServer> _server;
    // A plain value read on every call through the lambdas in init, so assigning it in the middle
    // of a test reaches the client, service and log alike.
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<PunchService> _service;
    std::unique_ptr<PunchQueue> _queue;
};

void TestPunchQueue::init()
{
    _profile = std::make_unique<TestProfile>();
    _clock = std::make_unique<ManualClock>(kNow);
    startServer();
    // With daily logs off, the log goes to the single file that logLines reads.
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword())
                    .withLogDirectory(_profile->filePath(QStringLiteral("logs")))
                    .withLogDaily(false);
    // The lambdas capture this, not a copy, so each request uses _settings as it is at that
    // moment; runKilledMidwayBooksEveryPunchOnce relies on this when it switches the base URL.
    _client = std::make_unique<QvApiClient>([this] { return _settings; });
    _service = std::make_unique<PunchService>(*_client, [this] { return _settings; });
    makeQueue();
}

void TestPunchQueue::cleanup()
{
    // Resets run in reverse order of construction: the queue holds a reference to the service and
    // the service to the client, so each goes before what it refers to.
    _queue.reset();
    _service.reset();
    _client.reset();
    _server.reset();
    _clock.reset();
    _profile.reset();
}

void TestPunchQueue::startServer(quint16 port)
{
    // Port 0 lets the system choose; passing an earlier port reopens on it, so the base URL
    // already in _settings stays valid.
    _server = std::make_unique<SimHttpServer>();
    // listen returns the bound port, and 0 marks a failure.
    QVERIFY(_server->listen(port) != 0);
    scriptDefaults();
}

void TestPunchQueue::scriptDefaults()
{
    scriptLogin(*_server);
    // An empty list of stamp pairs means nothing is on the server yet, so no queued punch is
    // skipped as already booked.
    answer(*_server, QStringLiteral("WTGetWorktimestampPairs"), QJsonArray());
    // Each booking method answers true, which the queue accepts as booked.
    for (const char *method : { "WTPunchIn", "WTPunchOut", "WTPunchBreak" })
        answer(*_server, QString::fromLatin1(method), true);
}

void TestPunchQueue::makeQueue()
{
    // Builds a new log and queue on each call; a second call replaces the queue as a restart
    // would, leaving the stored punches for load to pick up.
    TerminalLog log([this] { return _settings; }, _clock->clock());
    _queue = std::make_unique<PunchQueue>(std::move(log), *_service, _clock->clock());
}

bool TestPunchQueue::logged(const QString &tag, const QString &message) const
{
    // Rebuilds the columns: for the tag BUCHUNG (7 characters), the field is padded to 8, followed
    // by two spaces, the employee padded to 28, two spaces and the message. Matching only the end
    // skips the time stamp at the start of the line.
    const QString columns = QStringLiteral("  ") + tag.leftJustified(8) + QStringLiteral("  ")
        + kEmployee.leftJustified(28) + QStringLiteral("  ") + message;
    for (const QString &line : logLines()) {
        if (line.endsWith(columns))
            return true;
    }
    return false;
}

QStringList TestPunchQueue::logLines() const
{
    QFile file(_profile->filePath(QStringLiteral("logs/qvdazevodiro.log")));
    // A log file that does not exist yet reads as no lines, which the tests that expect an empty
    // log rely on.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so the count equals the number
    // of written lines.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestPunchQueue::sentInOrderOnceTheServerIsBack()
{
    // The port is kept so that the restarted server reappears at the address the client already
    // uses.
    const quint16 port = _server->port();
    // With the server gone, enqueue still accepts each punch and logs it as noted, to be entered
    // later.
    _server.reset();
    const QList<PendingPunch> punches{ punch(PendingAction::come, at(7, 0)),
        punch(PendingAction::pause, at(9, 0)), punch(PendingAction::leave, at(11, 0)) };
    for (const PendingPunch &each : punches)
        QVERIFY(_queue->enqueue(each));
    QCOMPARE(_queue->count(), 3);
    QVERIFY(logged(QStringLiteral("BUCHUNG"),
        QStringLiteral("Pause vorgemerkt (%1) — Server nicht erreichbar, wird nachgetragen")
            .arg(at(9, 0))));

    // A run against an unreachable server removes nothing, and the three punches keep their
    // original order.
    blockingWait(_queue->flush());
    QCOMPARE(_queue->count(), 3);
    // flushing() is false again after a failed run, so a later flush can start a new one.
    QVERIFY(!_queue->flushing());
    QCOMPARE(_queue->pending(), punches);

    startServer(port);
    QList<bool> flushingSeen;
    // Records flushing() on each change signal. A run that empties the queue emits exactly two:
    // true when it starts and false when it ends, not one per sent punch.
    connect(_queue.get(), &PunchQueue::changed, this,
        [this, &flushingSeen] { flushingSeen << _queue->flushing(); });
    blockingWait(_queue->flush());
    // Bookings arrive in queue order, with come, break and leave mapped to WTPunchIn, WTPunchBreak
    // and WTPunchOut.
    QCOMPARE(bookings(*_server),
        (QStringList{
            "WTPunchIn " + at(7, 0), "WTPunchBreak " + at(9, 0), "WTPunchOut " + at(11, 0) }));
    QCOMPARE(_queue->count(), 0);
    QVERIFY(_queue->pending().isEmpty());
    QCOMPARE(flushingSeen, (QList<bool>{ true, false }));
    QVERIFY(
        logged(QStringLiteral("BUCHUNG"), QStringLiteral("Kommt nachgetragen (%1)").arg(at(7, 0))));
    QVERIFY(
        logged(QStringLiteral("BUCHUNG"), QStringLiteral("Pause nachgetragen (%1)").arg(at(9, 0))));
    QVERIFY(
        logged(QStringLiteral("BUCHUNG"), QStringLiteral("Geht nachgetragen (%1)").arg(at(11, 0))));
}

void TestPunchQueue::stampAlreadyOnTheServerIsNotBookedAgain_data()
{
    QTest::addColumn<QString>("fromtime");
    QTest::addColumn<QString>("tilltime");
    QTest::newRow("come stamp of a pair") << at(7, 0) << at(9, 0);
    QTest::newRow("leave stamp of a pair") << at(5, 0) << at(7, 0);
}

void TestPunchQueue::stampAlreadyOnTheServerIsNotBookedAgain()
{
    QFETCH(QString, fromtime);
    QFETCH(QString, tilltime);
    _server->clearScripts();
    // The pair is reported under the employee's number in lower case. Whether the come stamp is
    // the pair's start or its end, the queued come counts as already booked.
    answer(*_server, QStringLiteral("WTGetWorktimestampPairs"),
        QJsonArray{ QJsonObject{ { "user_nr", kUserNr.toLower() }, { "fromtime", fromtime },
            { "tilltime", tilltime } } });
    scriptDefaults();
    QVERIFY(_queue->enqueue(punch(PendingAction::come, at(7, 0))));
    QVERIFY(_queue->enqueue(punch(PendingAction::leave, at(11, 0))));

    blockingWait(_queue->flush());
    // Only the leave is sent; the come is removed without a booking and logged as already on the
    // server.
    QCOMPARE(bookings(*_server), QStringList{ "WTPunchOut " + at(11, 0) });
    // One look at the employee's stamps serves the whole run.
    QCOMPARE(_server->requestsFor(QStringLiteral("WTGetWorktimestampPairs")).size(), 1);
    QCOMPARE(_queue->count(), 0);
    QVERIFY(logged(QStringLiteral("BUCHUNG"),
        QStringLiteral("Kommt von %1 stand bereits auf dem Server, nicht doppelt gebucht")
            .arg(at(7, 0))));
}

void TestPunchQueue::samePunchQueuedTwiceIsBookedOnce()
{
    // The server's stamps are read once per run; the run's own booking counts as well.
    QVERIFY(_queue->enqueue(punch(PendingAction::come, at(7, 0))));
    // Same action and stamp time, queued 5 s apart. After the first is booked, the second is
    // removed with the same log line as a stamp found on the server.
    QVERIFY(_queue->enqueue(punch(PendingAction::come, at(7, 0), kNow.addSecs(5))));

    blockingWait(_queue->flush());
    QCOMPARE(bookings(*_server), QStringList{ "WTPunchIn " + at(7, 0) });
    QCOMPARE(_queue->count(), 0);
    QVERIFY(logged(QStringLiteral("BUCHUNG"),
        QStringLiteral("Kommt von %1 stand bereits auf dem Server, nicht doppelt gebucht")
            .arg(at(7, 0))));
}

void TestPunchQueue::failedCheckStillSends()
{
    // The check fails once; the run asks again for the employee's next punch.
    SimScript refused = SimScript::answer(200, rpcError(QStringLiteral("Stempelpaare gesperrt")));
    // times = 1 limits the error to the first lookup; later lookups fall through to the empty list
    // from scriptDefaults.
    refused.times = 1;
    _server->clearScripts();
    _server->script(QStringLiteral("WTGetWorktimestampPairs"), refused);
    scriptDefaults();
    QVERIFY(_queue->enqueue(punch(PendingAction::come, at(7, 0))));
    QVERIFY(_queue->enqueue(punch(PendingAction::leave, at(11, 0))));

    blockingWait(_queue->flush());
    QCOMPARE(
        bookings(*_server), (QStringList{ "WTPunchIn " + at(7, 0), "WTPunchOut " + at(11, 0) }));
    // There are two lookups: the failed one before the come, and a fresh one before the leave
    // instead of reusing the failed result.
    QCOMPARE(_server->requestsFor(QStringLiteral("WTGetWorktimestampPairs")).size(), 2);
    QCOMPARE(_queue->count(), 0);
    // The RPC message appears twice, once plainly and once inside the method detail, and the come
    // is sent anyway.
    QVERIFY(logged(QStringLiteral("FEHLER"),
        QStringLiteral("Konnte vor dem Nachtragen nicht prüfen, ob die Buchung von %1 schon steht: "
                       "Stempelpaare gesperrt (RPC WTGetWorktimestampPairs: Stempelpaare gesperrt)")
            .arg(at(7, 0))));
    // Exactly one such line, because the second lookup succeeds and logs nothing.
    QCOMPARE(logLines().filter(QStringLiteral("Konnte vor dem Nachtragen")).size(), 1);
}

void TestPunchQueue::serverGoingAwayKeepsTheRestInOrder_data()
{
    // How the break fails; none of these is the server's decision about the punch.
    QTest::addColumn<QString>("fault");
    QTest::newRow("connection lost") << "dropped";
    QTest::newRow("service account refused") << "login refused";
    QTest::newRow("error page") << "500";
    QTest::newRow("bad gateway") << "502";
}

void TestPunchQueue::serverGoingAwayKeepsTheRestInOrder()
{
    QFETCH(QString, fault);
    _server->clearScripts();
    // Fault-specific scripts go first so that they take precedence over the defaults added
    // afterwards.
    if (fault == QLatin1String("login refused")) {
        // The first login works; the break gets a 401, and logging in again is refused.
        scriptLogin(*_server, 1);
        // Every later login answers 401, so the new login after the break's 401 fails too.
        _server->script(QStringLiteral("/api/login"), SimScript::answer(401, "{}"));
        _server->script(QStringLiteral("WTPunchBreak"), SimScript::answer(401, "{}"));
    } else if (fault == QLatin1String("dropped")) {
        _server->script(QStringLiteral("WTPunchBreak"), SimScript::dropped());
    } else {
        // An HTML body with status 500 or 502, taken from the row's fault text with toInt.
        _server->script(QStringLiteral("WTPunchBreak"),
            SimScript::answer(fault.toInt(), "<html><body><h1>Fehler</h1></body></html>"));
    }
    scriptDefaults();
    const QList<PendingPunch> punches{ punch(PendingAction::come, at(7, 0)),
        punch(PendingAction::pause, at(9, 0)), punch(PendingAction::leave, at(11, 0)) };
    for (const PendingPunch &each : punches)
        QVERIFY(_queue->enqueue(each));

    blockingWait(_queue->flush());
    // The run stops at the failed break: the come is sent and removed, the break and leave stay
    // queued in order, and WTPunchOut is never tried.
    QCOMPARE(_queue->count(), 2);
    QVERIFY(!_queue->flushing());
    QCOMPARE(_queue->pending(), punches.mid(1));
    QVERIFY(_server->requestsFor(QStringLiteral("WTPunchOut")).isEmpty());
    QVERIFY(
        logged(QStringLiteral("BUCHUNG"), QStringLiteral("Kommt nachgetragen (%1)").arg(at(7, 0))));
    // None of these faults is logged as FEHLER, unlike the RPC error in the next test, which the
    // queue logs as a refusal.
    for (const QString &line : logLines())
        QVERIFY2(!line.contains(QLatin1String("FEHLER")), qPrintable(line));
}

void TestPunchQueue::refusedPunchIsDroppedAndTheRunGoesOn()
{
    _server->clearScripts();
    // A 200 answer carrying an RPC error is the server refusing this one punch, not an outage.
    _server->script(QStringLiteral("WTPunchIn"),
        SimScript::answer(200, rpcError(QStringLiteral("Der Mitarbeiter ist bereits anwesend."))));
    scriptDefaults();
    QVERIFY(_queue->enqueue(punch(PendingAction::come, at(7, 0))));
    QVERIFY(_queue->enqueue(punch(PendingAction::leave, at(11, 0))));

    blockingWait(_queue->flush());
    QCOMPARE(
        bookings(*_server), (QStringList{ "WTPunchIn " + at(7, 0), "WTPunchOut " + at(11, 0) }));
    // The refused come is removed rather than kept for a retry, and the run still sends the leave.
    QCOMPARE(_queue->count(), 0);
    QVERIFY(_queue->pending().isEmpty());
    QVERIFY(logged(QStringLiteral("FEHLER"),
        QStringLiteral("Wartende Kommt-Buchung von %1 wurde abgelehnt: Der Mitarbeiter ist bereits "
                       "anwesend.")
            .arg(at(7, 0))));
}

void TestPunchQueue::expiredPunchIsDroppedWithItsLogLine()
{
    const QDate yesterday = kNow.date().addDays(-1);
    // Queued at 08:00 and 08:02 on the previous day. With the clock at 08:01 today, they are 24 h
    // 1 min and 23 h 59 min old, so only the first is past the 24-hour limit.
    const PendingPunch expired = punch(PendingAction::come, QStringLiteral("2026-03-10T07:58:00"),
        QDateTime(yesterday, QTime(8, 0)));
    const PendingPunch fresh = punch(PendingAction::leave, QStringLiteral("2026-03-10T08:01:30"),
        QDateTime(yesterday, QTime(8, 2)));
    QVERIFY(_queue->enqueue(expired));
    QVERIFY(_queue->enqueue(fresh));
    // The clock moves after enqueue, so age is judged when the run happens.
    _clock->set(QDateTime(kNow.date(), QTime(8, 1)));

    blockingWait(_queue->flush());
    // The expired come is removed without a booking; the fresh leave is still sent.
    QCOMPARE(bookings(*_server), QStringList{ "WTPunchOut 2026-03-10T08:01:30" });
    QCOMPARE(_queue->count(), 0);
    QVERIFY(logged(QStringLiteral("FEHLER"),
        QStringLiteral("Wartende Kommt-Buchung von 2026-03-10T07:58:00 verworfen: älter als 24 "
                       "Stunden")));
}

void TestPunchQueue::oneRunAtATimeAndPunchesQueuedMeanwhileAreKept()
{
    SimScript slow = SimScript::answer(200, rpcResult(true));
    // A 300 ms delay keeps the WTPunchIn request open long enough for the test to act while the
    // run waits.
    slow.delay = 300ms;
    _server->clearScripts();
    _server->script(QStringLiteral("WTPunchIn"), slow);
    scriptDefaults();
    const PendingPunch first = punch(PendingAction::come, at(7, 0));
    const PendingPunch meanwhile = punch(PendingAction::leave, at(11, 0));
    QVERIFY(_queue->enqueue(first));

    QCoro::Task<void> run = _queue->flush();
    // flushing() turns true as soon as flush is called, before any request is answered.
    QVERIFY(_queue->flushing());
    // QTRY waits until the booking reaches the server, so the run is known to be in the middle of
    // a request.
    QTRY_COMPARE(_server->requestsFor(QStringLiteral("WTPunchIn")).size(), 1);
    QCoro::Task<void> second = _queue->flush();
    // A second flush during a run returns a task that is already ready and starts nothing.
    QVERIFY(second.isReady());
    // Enqueue works during a run and is counted at once.
    QVERIFY(_queue->enqueue(meanwhile));
    QCOMPARE(_queue->count(), 2);

    blockingWait(std::move(run));
    QCOMPARE(bookings(*_server), QStringList{ "WTPunchIn " + at(7, 0) });
    // The punch queued meanwhile is not sent by the run already underway; it stays for the next
    // flush.
    QCOMPARE(_queue->pending(), QList<PendingPunch>{ meanwhile });
    QCOMPARE(_queue->count(), 1);
}

void TestPunchQueue::discardAllAlsoStopsARun()
{
    SimScript slow = SimScript::answer(200, rpcResult(true));
    slow.delay = 300ms;
    _server->clearScripts();
    _server->script(QStringLiteral("WTPunchIn"), slow);
    scriptDefaults();
    QVERIFY(_queue->enqueue(punch(PendingAction::come, at(7, 0))));
    QVERIFY(_queue->enqueue(punch(PendingAction::leave, at(11, 0))));

    QCoro::Task<void> run = _queue->flush();
    QTRY_COMPARE(_server->requestsFor(QStringLiteral("WTPunchIn")).size(), 1);
    // Empties the queue while WTPunchIn is in flight, and the count drops to 0 at once.
    _queue->discardAll();
    QCOMPARE(_queue->count(), 0);
    blockingWait(std::move(run));
    // The in-flight come still reaches the server, but the leave is never sent.
    QCOMPARE(bookings(*_server), QStringList{ "WTPunchIn " + at(7, 0) });
    QVERIFY(_queue->pending().isEmpty());
    QCOMPARE(_queue->count(), 0);

    // An ADMIN line with an empty employee column and the number of discarded punches, 2 here.
    const QString line = QStringLiteral("  ADMIN     ") + QString().leftJustified(28)
        + QStringLiteral("  2 wartende Buchung(en) über die Einstellungen verworfen");
    QCOMPARE(logLines().filter(QStringLiteral("verworfen")).size(), 1);
    QVERIFY(logLines().filter(QStringLiteral("verworfen")).at(0).endsWith(line));
    // Discarding an already empty queue writes no further line.
    _queue->discardAll();
    QCOMPARE(logLines().filter(QStringLiteral("verworfen")).size(), 1);
}

void TestPunchQueue::loadCountsAndLogsTakenOverPunches()
{
    QSignalSpy changed(_queue.get(), &PunchQueue::changed);
    // Loading an empty store is silent: no count, no change signal and no log line.
    _queue->load();
    QCOMPARE(_queue->count(), 0);
    QCOMPARE(changed.size(), 0);
    QVERIFY(logLines().isEmpty());

    // Punches saved straight to the store, as an earlier process would have left them.
    const PendingPunchStore store;
    QVERIFY(store.save(
        { punch(PendingAction::come, at(7, 0)), punch(PendingAction::leave, at(11, 0)) }));
    // The new queue stands for a restart, and load must read the punches back.
    makeQueue();
    QSignalSpy changedAgain(_queue.get(), &PunchQueue::changed);
    _queue->load();
    QCOMPARE(_queue->count(), 2);
    // Loading a non-empty store emits changed once for both punches and writes one SYSTEM line
    // with their count.
    QCOMPARE(changedAgain.size(), 1);
    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().at(0).endsWith(QStringLiteral("  SYSTEM    ") + QString().leftJustified(28)
        + QStringLiteral("  2 Buchung(en) aus der Warteschlange übernommen")));
}

void TestPunchQueue::unreadableStoredEntriesAreSkipped()
{
    const PendingPunch come = punch(PendingAction::come, at(7, 0));
    const PendingPunch leave = punch(PendingAction::leave, at(11, 0));
    {
        QSettings preferences(
            _profile->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        // Six entries under the store's key: plain text, a valid come, a JSON array, cut-off JSON,
        // a valid leave and a bare number. Only the two valid entries are expected to load.
        preferences.setValue(PendingPunchStore::key(),
            QStringList{ QStringLiteral("kein JSON"), QString::fromUtf8(come.toJsonText()),
                QStringLiteral("[1,2]"), QString::fromUtf8(R"({"user_nr":)"),
                QString::fromUtf8(leave.toJsonText()), QStringLiteral("42") });
        preferences.sync();
        // Checking the status after sync confirms the file was written before the queue reads it.
        QCOMPARE(preferences.status(), QSettings::NoError);
    }
    const QRegularExpression unreadable(
        QStringLiteral("^Wartende Buchungen nicht lesbar: Eintrag \\d: "));
    // Eight matching warnings must arrive, because QTest fails a test when an ignored message is
    // never received.
    for (int i = 0; i < 8; ++i)
        QTest::ignoreMessage(QtWarningMsg, unreadable);

    _queue->load();
    // Unreadable entries are skipped, not fatal, and the two valid punches still load.
    QCOMPARE(_queue->count(), 2);
    blockingWait(_queue->flush());
    QCOMPARE(
        bookings(*_server), (QStringList{ "WTPunchIn " + at(7, 0), "WTPunchOut " + at(11, 0) }));
    QCOMPARE(_queue->count(), 0);
    QSettings preferences(
        _profile->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    // After the run the stored list under the key is empty, so the unreadable entries are not kept
    // either.
    QVERIFY(preferences.value(PendingPunchStore::key()).toStringList().isEmpty());
}

void TestPunchQueue::unwritableStoreRefusesThePunch()
{
    // A profile below a plain file: its folder, and so the store, can never be created.
    const QString blocker = _profile->filePath(QStringLiteral("blocker"));
    {
        // A plain file sits where the profile's parent directory would have to be.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Redirects the profile for this test only; the last line points it back to the test profile.
    AppPaths::setProfile(blocker + QStringLiteral("/profile"));
    QSignalSpy changed(_queue.get(), &PunchQueue::changed);
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^Wartende Buchungen nicht speicherbar: ")));

    // enqueue returns false when the store cannot be written, and the punch is not counted,
    // signalled or logged as noted.
    QVERIFY(!_queue->enqueue(punch(PendingAction::come, at(7, 0))));
    QCOMPARE(_queue->count(), 0);
    QCOMPARE(changed.size(), 0);
    QVERIFY(_queue->pending().isEmpty());
    QVERIFY(logLines().filter(QStringLiteral("vorgemerkt")).isEmpty());
    AppPaths::setProfile(_profile->path());
}

void TestPunchQueue::acceptedPunchSurvivesAKillAndIsSentOnce()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs the program named by QV_ENQUEUE_CHILD with the profile, the user and the come's stamp
    // time.
    child.start(QStringLiteral(QV_ENQUEUE_CHILD), { _profile->path(), kUserNr, at(7, 0) });
    QVERIFY(child.waitForStarted());
    QByteArray output;
    // Reads until the child reports "queued". Each wait allows 10 s, and a timeout fails with the
    // output read so far.
    while (!output.contains("queued\n")) {
        QVERIFY2(child.waitForReadyRead(10000), output.constData());
        output += child.readAllStandardOutput();
    }
    // SIGKILL: no destructor, no QSettings flush at exit; only what enqueue wrote is there.
    child.kill();
    QVERIFY(child.waitForFinished());
    // CrashExit confirms that the child was killed rather than exiting on its own.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    makeQueue();
    _queue->load();
    // The new queue finds the one punch the child stored before it died.
    QCOMPARE(_queue->count(), 1);
    blockingWait(_queue->flush());
    // A second flush finds nothing left, so the come is booked exactly once.
    blockingWait(_queue->flush());
    QCOMPARE(bookings(*_server), QStringList{ "WTPunchIn " + at(7, 0) });
    QCOMPARE(_queue->count(), 0);
}

void TestPunchQueue::runKilledMidwayBooksEveryPunchOnce_data()
{
    QTest::addColumn<int>("killedAt");
    // 0 kills the child at the pair lookup, before any booking; 1, 13 and 30 kill it at the first,
    // a middle and the last of the 30 bookings.
    QTest::newRow("while it looks at the stamps") << 0;
    QTest::newRow("at the first booking") << 1;
    QTest::newRow("in the middle") << 13;
    QTest::newRow("at the last booking") << 30;
}

void TestPunchQueue::runKilledMidwayBooksEveryPunchOnce()
{
    // A run in a child process against the stand-in, killed when the server receives booking
    // number `killedAt` (0: its look at the stamps): the server books that one, the child never
    // hears of it.
    QFETCH(int, killedAt);
    // The company clock is at 18:00 on the test day, after all 30 stamps from 10:00 to 10:58.
    const ManualClock companyClock(
        QDateTime(kNow.date(), QTime(18, 0), QTimeZone("Europe/Berlin")));
    QString error;
    const std::unique_ptr<CompanyBackend> company = demoCompany(companyClock.clock(), &error);
    QVERIFY2(company, qPrintable(error));
    // This server answers from the company state, so bookings change the stamps checked at the
    // end.
    SimHttpServer server(company.get());
    QVERIFY(server.listen() != 0);
    // Changing _settings also redirects the client and service, which read it through their
    // lambdas.
    _settings = _settings.withBaseUrl(server.baseUrl());
    // The employee's number comes from the company data, not from kUserNr.
    const QString userNr = blockingWait(_service->identifyByStaffNumber(4711)).userNr();

    // Come and leave, two minutes apart; queued now, as the child's clock is the real one.
    const QDateTime queuedAt = QDateTime::currentDateTime();
    QList<PendingPunch> punches;
    QStringList stamps;
    // Stamps come every 120 s from 10:00: index 0 is a come at 10:00, index 1 a leave at 10:02,
    // and so on up to a leave at 10:58, giving 15 pairs.
    for (int i = 0; i < 30; ++i) {
        stamps << PunchService::stampTime(QDateTime(kNow.date(), QTime(10, 0)).addSecs(120 * i));
        punches.append(
            PendingPunch(userNr, kEmployee, i % 2 == 0 ? PendingAction::come : PendingAction::leave,
                stamps.last(), queuedAt, 60min));
    }
    // Stored before the child starts, so its run works on these 30 punches.
    QVERIFY(PendingPunchStore().save(punches));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    int received = 0;
    // Using &child as the context object ends the connection when child is destroyed. received
    // counts only booking requests, matching the numbering killedAt uses.
    connect(&server, &SimHttpServer::requestReceived, &child,
        [&child, &received, killedAt](const SimRequest &request) {
            const QString method = request.rpcMethod();
            const bool booking = method.startsWith(QLatin1String("WTPunch"));
            received += booking ? 1 : 0;
            if (booking ? received == killedAt
                        : killedAt == 0 && method == u"WTGetWorktimestampPairs")
                child.kill();
        });
    child.start(QStringLiteral(QV_FLUSH_CHILD), { _profile->path(), server.baseUrl() });
    QVERIFY(child.waitForStarted());
    // Waits up to 30 s for the child to end.
    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 30000);
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // No booking reached the server after the kill, so the one that triggered it is the last the
    // child sent.
    QCOMPARE(received, killedAt);

    makeQueue();
    _queue->load();
    // The child removed only the bookings confirmed before the kill, killedAt - 1 of them. For 13
    // that leaves 30 - 12 = 18, starting with the 13th, whose answer was lost; for 0 and 1 all 30
    // remain.
    QCOMPARE(_queue->count(), punches.size() - qMax(killedAt - 1, 0));
    blockingWait(_queue->flush());
    // The lost booking is found on the server and skipped, the rest are sent, and the queue ends
    // empty.
    QCOMPARE(_queue->count(), 0);
    QVERIFY(_queue->pending().isEmpty());

    // Each stamp went to the server once, in order, and the server holds every one of them.
    QStringList sent = bookings(server);
    for (QString &booking : sent)
        booking = booking.section(QLatin1Char(' '), 1);
    // Across both processes each stamp was sent once and in order, including the one whose answer
    // was lost.
    QCOMPARE(sent, stamps);
    QStringList held;
    // Each pair contributes its from and till. Only pairs from 10:00 on are compared, so 15 pairs
    // must yield exactly the 30 stamps.
    for (const StampPair &pair : company->state().stamps().pairsOn(userNr, kNow.date())) {
        if (pair.from.time() >= QTime(10, 0))
            held << PunchService::stampTime(pair.from) << PunchService::stampTime(pair.till);
    }
    QCOMPARE(held, stamps);
    // Only the booking the child never heard back from was looked at again.
    QCOMPARE(logLines().filter(QStringLiteral("stand bereits auf dem Server")).size(),
        killedAt > 0 ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestPunchQueue)
#include "tst_punch_queue.moc"
