/*
 * Drives a TerminalSession on its own to check its digit entry, guarded actions, logout countdown,
 * session end, connection errors, feedback removal and dimming. Before each test, init builds a
 * fresh ManualClock, OperationCounters, LoadingMonitor and Release, then calls makeSession. That
 * Context hands the session lambdas that read _settings and that append each reported error kind
 * to _reported. Time moves only when the test advances the manual clock and then forces one tick
 * of the session's clockTimer. Other timers are found by object name and restarted at 1 ms, so
 * their timeout fires without waiting their real length.
 */
#include "api/qv_exception.h"
#include "manual_clock.h"
#include "services/loading_monitor.h"
#include "services/operation_counters.h"
#include "services/terminal_log.h"
#include "test_profile.h"
#include "ui/session/terminal_session.h"
#include "util/detached_task.h"

#include <QCoroSignal>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Fixed starting instant for the manual clock, so every countdown in these tests is measured from
// the same point.
const QDateTime kNoon(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin"));
// Shared by the employee and the status below so both describe the same user.
const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");

// Builds the employee shown in most tests; its user_nr matches the one in absent().
Employee anna()
{
    return Employee::fromJson(QJsonObject{ { "user_nr", kUserNr }, { "username", "Anna Müller" },
        { "firstname", "Anna" }, { "lastname", "Müller" }, { "persnr", 4711 } });
}

// Status for the same user with presencestate 2; here it only has to be a valid status for
// showEmployee.
UserStatus absent()
{
    return UserStatus::fromJson(QJsonObject{ { "user_nr", kUserNr }, { "presencestate", 2 } });
}

} // namespace

/// Lets a waiting action end when the test says so. (Awaiting QTimer::timeout instead would
/// hand QCoro a null reference for the timer's private signal argument.)
class Release : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // waiting() resumes on the first emission after it has started awaiting; an emission before
    // that await is not seen.
    void given();
};

/// The session of the terminal screen on its own: a manual clock, no server, no widgets.
/// Timers are found by name and shortened where the test must not wait their length.
class TestTerminalSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Everything is rebuilt per test, so clock time, counters, loading state, reported errors and
    // the session never carry over.
    void init();
    // The session goes first, because its Context holds raw pointers to the counters and the
    // loading monitor and lambdas capturing this.
    void cleanup();

    void entryKeepsSixDigitsAndMarksAnOverflow();
    void guardShowsAndReportsAFailure();
    void guardDropsASecondActionAndFreezesTheEntry();
    void countdownFollowsTheClock();
    void touchDuringTheConfirmationGivesTheFullTimeout();
    void sessionEndWaitsForBusyPendingOrLoading();
    void loadingSafetyRearmsTheTimeout();
    void sessionEndClosesTheCountedPanelsAndNoMore();
    void connectionErrorStaysOverAnEmployeeAndGoesOnTheEntry();
    void onlyAnErrorOnTheEntryIsRemovedByTime();
    void dimsOnlyWithoutEmployeeAndNotBusy();

private:
    void makeSession(TerminalSettings settings = TerminalSettings());
    // findChild searches all descendants of the session, so the session's timers must carry
    // exactly these object names.
    QTimer *timer(const char *name) const
    {
        return _session->findChild<QTimer *>(QLatin1String(name));
    }
    void tick();
    void runGuarded(TerminalSession::GuardedAction action);
    QCoro::Task<void> failing();
    QCoro::Task<void> waiting();

    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<ManualClock> _clock;
    // Read through lambdas at each call, so assigning it in makeSession changes what the session
    // and its log see.
    TerminalSettings _settings;
    std::unique_ptr<OperationCounters> _counters;
    std::unique_ptr<LoadingMonitor> _loading;
    std::unique_ptr<TerminalSession> _session;
    // Error kinds the session passed to reportFailure, in the order it passed them.
    QList<QvErrorKind> _reported;
    // Exception that failing() throws; a test must set it before running failing().
    std::optional<QvException> _failure;
    std::unique_ptr<Release> _release;
};

void TestTerminalSession::init()
{
    _profile = std::make_unique<TestProfile>();
    _clock = std::make_unique<ManualClock>(kNoon);
    _counters = std::make_unique<OperationCounters>(_clock->clock());
    _loading = std::make_unique<LoadingMonitor>();
    _reported.clear();
    _failure.reset();
    _release = std::make_unique<Release>();
    makeSession();
}

void TestTerminalSession::cleanup()
{
    _session.reset();
    _release.reset();
    _loading.reset();
    _counters.reset();
    _clock.reset();
    _profile.reset();
}

// The old session is destroyed before _settings is replaced, so it never reads the new settings;
// start() runs only once the Context is complete.
void TestTerminalSession::makeSession(TerminalSettings settings)
{
    _session.reset();
    _settings = std::move(settings);
    // The settings lambda and the log both read _settings through this at each call rather than
    // keeping the value they were built with; sound is null, so this session has no audio.
    _session = std::make_unique<TerminalSession>(TerminalSession::Context{
        .settings = [this] { return _settings; },
        .clock = _clock->clock(),
        .log = TerminalLog([this] { return _settings; }, _clock->clock()),
        .counters = _counters.get(),
        .loading = _loading.get(),
        .sound = nullptr,
        .reportFailure = [this](const QvException &error) { _reported.append(error.kind()); },
    });
    _session->start();
}

// Makes the session read the advanced manual clock by firing its clock timer once, soon, then puts
// the timer back on a one-second period.
void TestTerminalSession::tick()
{
    QSignalSpy ticked(_session.get(), &TerminalSession::ticked);
    // Restarting at 1 ms brings the next timeout almost at once instead of up to a second later.
    timer("clockTimer")->start(1ms);
    // A failed QVERIFY returns only from tick; the test is still marked failed, but the caller
    // carries on.
    QVERIFY(ticked.wait(2000));
    timer("clockTimer")->start(1s);
}

void TestTerminalSession::runGuarded(TerminalSession::GuardedAction action)
{
    // Starts the guarded coroutine without awaiting it; the tests check busy() right after this
    // returns, relying on guard having marked the session busy by then.
    DetachedTask::run(_session->guard(action));
}

// The throw happens inside the coroutine, so the exception is stored in the task and surfaces
// where guard awaits it; co_return is only there to make this a coroutine.
QCoro::Task<void> TestTerminalSession::failing()
{
    // Dereferences _failure, which has to hold a value at this point.
    throw *_failure;
    co_return;
}

// Suspends until Release::given is emitted, keeping the guarded action in flight for as long as
// the test needs.
QCoro::Task<void> TestTerminalSession::waiting()
{
    co_await qCoro(_release.get(), &Release::given);
}

void TestTerminalSession::entryKeepsSixDigitsAndMarksAnOverflow()
{
    // Six digits fill the entry exactly, without overflow.
    for (const char *digit : { "4", "7", "1", "1", "0", "0" }) {
        _session->typeDigit(QLatin1String(digit));
    }
    QCOMPARE(_session->input(), QStringLiteral("471100"));
    QVERIFY(!_session->inputOverflowed());
    // The numpad ignores a seventh digit; a badge reader's seventh marks the entry.
    _session->appendDigit(QStringLiteral("1"));
    QVERIFY(!_session->inputOverflowed());
    // typeDigit is the path that marks the overflow, and the text still stays at six digits.
    _session->typeDigit(QStringLiteral("1"));
    QVERIFY(_session->inputOverflowed());
    QCOMPARE(_session->input(), QStringLiteral("471100"));
    // Backspace removes the last digit and also clears the overflow mark.
    _session->backspace();
    QVERIFY(!_session->inputOverflowed());
    QCOMPARE(_session->input(), QStringLiteral("47110"));

    // While an employee is shown the entry does not move.
    _session->showEmployee(anna(), absent(), QString());
    // Showing an employee also empties what had been typed before.
    QCOMPARE(_session->input(), QString());
    _session->appendDigit(QStringLiteral("1"));
    _session->typeDigit(QStringLiteral("2"));
    QCOMPARE(_session->input(), QString());
}

void TestTerminalSession::guardShowsAndReportsAFailure()
{
    // A network error with a message and a detail: the session is expected to show both, join them
    // with a newline in lastError, report the kind once and count one error.
    _failure = QvException(QvErrorKind::network, QStringLiteral("Der Server ist nicht erreichbar."),
        QStringLiteral("Verbindung abgelehnt"));
    const TerminalSession::GuardedAction fail = [this] { return failing(); };
    runGuarded(fail);
    QTRY_VERIFY(!_session->busy());
    QVERIFY(_session->feedback());
    QCOMPARE(_session->feedback()->kind(), FeedbackKind::error);
    QCOMPARE(_session->feedback()->message(), QStringLiteral("Der Server ist nicht erreichbar."));
    QCOMPARE(_session->feedback()->detail(), QStringLiteral("Verbindung abgelehnt"));
    QCOMPARE(_session->lastError(),
        QStringLiteral("Der Server ist nicht erreichbar.\nVerbindung abgelehnt"));
    QCOMPARE(_reported, QList<QvErrorKind>{ QvErrorKind::network });
    QCOMPARE(_counters->errors(), 1);
    // Showing the error also arms resetTimer for 30 s.
    QVERIFY(timer("resetTimer")->isActive());
    QCOMPARE(timer("resetTimer")->interval(), 30 * 1000);

    // Any other error is shown as unexpected, with its text as the detail.
    const TerminalSession::GuardedAction broken = []() -> QCoro::Task<void> {
        throw std::runtime_error("kaputt");
        co_return;
    };
    runGuarded(broken);
    QTRY_VERIFY(!_session->busy());
    QCOMPARE(_session->feedback()->message(), TerminalSession::unexpectedErrorText());
    QCOMPARE(_session->feedback()->detail(), QStringLiteral("kaputt"));
    // The runtime_error is not passed to reportFailure, so the list still holds only the one
    // network kind.
    QCOMPARE(_reported.size(), 1);
}

void TestTerminalSession::guardDropsASecondActionAndFreezesTheEntry()
{
    _session->typeDigit(QStringLiteral("4"));
    int runs = 0;
    // runs counts how often guard really calls the action; the reference stays valid because the
    // action finishes before the test returns.
    const TerminalSession::GuardedAction wait = [this, &runs] {
        ++runs;
        return waiting();
    };
    runGuarded(wait);
    QVERIFY(_session->busy());
    // A second action while the first is busy is dropped without being called, so runs stays 1.
    runGuarded(wait);
    QCOMPARE(runs, 1);
    // While busy, typing, backspace and clear all leave the entry at "4".
    _session->typeDigit(QStringLiteral("7"));
    _session->backspace();
    _session->clearInput();
    QCOMPARE(_session->input(), QStringLiteral("4"));
    // Releasing the wait lets the action finish; a successful action leaves no feedback behind.
    Q_EMIT _release->given();
    QTRY_VERIFY(!_session->busy());
    QVERIFY(!_session->feedback());
}

void TestTerminalSession::countdownFollowsTheClock()
{
    QVERIFY(!_session->logoutCountdown());
    _session->showEmployee(anna(), absent(), QString());
    // The pair holds (remaining, total): right after an employee is shown, both are 30 s.
    QCOMPARE(_session->logoutCountdown(),
        (std::pair{ std::chrono::milliseconds(30s), std::chrono::milliseconds(30s) }));
    _clock->advance(10s);
    // Only a tick makes the session look at the advanced clock; without it the countdown would
    // still read 30 s.
    tick();
    QCOMPARE(_session->logoutCountdown(),
        (std::pair{ std::chrono::milliseconds(20s), std::chrono::milliseconds(30s) }));
    // Past its end the countdown is no longer shown.
    _clock->advance(25s);
    // 10 s plus 25 s is 35 s, past the 30 s timeout, so no countdown remains.
    tick();
    QVERIFY(!_session->logoutCountdown());
}

void TestTerminalSession::touchDuringTheConfirmationGivesTheFullTimeout()
{
    _session->showEmployee(anna(), absent(), QString());
    // Arming with confirmationTime shortens the countdown's total to 6 s.
    _session->armReset(TerminalSession::confirmationTime);
    QCOMPARE(_session->logoutCountdown()->second, std::chrono::milliseconds(6s));
    _clock->advance(2s);
    // A touch 2 s into the confirmation restarts the full 30 s rather than keeping the 4 s that
    // were left.
    _session->touch();
    QCOMPARE(_session->logoutCountdown(),
        (std::pair{ std::chrono::milliseconds(30s), std::chrono::milliseconds(30s) }));
    QCOMPARE(timer("resetTimer")->interval(), 30 * 1000);
}

void TestTerminalSession::sessionEndWaitsForBusyPendingOrLoading()
{
    _session->showEmployee(anna(), absent(), QString());
    // A pending button holds the session: resetSession keeps the employee and the running reset
    // timer.
    _session->setPendingButton(TerminalButton::come);
    _session->resetSession();
    QVERIFY(_session->employee());
    QVERIFY(timer("resetTimer")->isActive());
    // Cleared before loading begins, so the next part tests loading alone.
    _session->setPendingButton(std::nullopt);

    _loading->begin();
    // QTRY gives the session time to react to the loading monitor through the event loop; loading
    // stops resetTimer and hides the countdown.
    QTRY_VERIFY(!timer("resetTimer")->isActive());
    QVERIFY(!_session->logoutCountdown());
    // resetSession during loading keeps the employee, and the reset interval stays 30 s.
    _session->resetSession();
    QVERIFY(_session->employee());
    QCOMPARE(timer("resetTimer")->interval(), 30 * 1000);
    // Ending the load stops loadingTimer and brings the countdown back.
    _loading->end();
    QTRY_VERIFY(!timer("loadingTimer")->isActive());
    QVERIFY(_session->logoutCountdown());

    // With nothing pending, busy or loading, resetSession clears employee and status, stops
    // resetTimer and starts dimTimer.
    _session->resetSession();
    QVERIFY(!_session->employee());
    QVERIFY(!_session->status());
    QVERIFY(!_session->logoutCountdown());
    QVERIFY(!timer("resetTimer")->isActive());
    QVERIFY(timer("dimTimer")->isActive());
}

void TestTerminalSession::loadingSafetyRearmsTheTimeout()
{
    _session->showEmployee(anna(), absent(), QString());
    _loading->begin();
    QTRY_VERIFY(timer("loadingTimer")->isActive());
    // Loading gets a 45 s safety timer, while the 30 s reset timer is stopped.
    QCOMPARE(timer("loadingTimer")->interval(), 45 * 1000);
    QVERIFY(!timer("resetTimer")->isActive());
    // A load that never ends does not keep the session forever.
    timer("loadingTimer")->start(1ms);
    // Once the safety timer fires, the reset timer is armed again at 30 s although the monitor
    // still reports loading.
    QTRY_VERIFY(timer("resetTimer")->isActive());
    QCOMPARE(timer("resetTimer")->interval(), 30 * 1000);
    QVERIFY(_loading->isLoading());
    _loading->end();
}

void TestTerminalSession::sessionEndClosesTheCountedPanelsAndNoMore()
{
    int closed = 0;
    // The closer counts each call and reports the close back, so the session's count drops by one
    // per call; returning true tells the session a panel was closed.
    _session->setPanelCloser([this, &closed] {
        ++closed;
        // A closed panel tells the session, as it does when it closes by itself.
        _session->panelClosed();
        return true;
    });
    _session->showEmployee(anna(), absent(), QString());
    _session->panelOpened();
    _session->panelOpened();
    QCOMPARE(_session->openPanels(), 2);
    // resetSession calls the closer once for each counted panel, 2 calls in all, leaves the count
    // at 0 and then ends the session.
    _session->resetSession();
    QCOMPARE(closed, 2);
    QCOMPARE(_session->openPanels(), 0);
    QVERIFY(!_session->employee());

    // A panel closing by itself counts as activity.
    _session->showEmployee(anna(), absent(), QString());
    _session->panelOpened();
    _clock->advance(10s);
    // After 10 s and a tick, 20 s would remain; panelClosed restarts the full 30 s.
    tick();
    _session->panelClosed();
    QCOMPARE(_session->openPanels(), 0);
    QCOMPARE(_session->logoutCountdown()->first, std::chrono::milliseconds(30s));

    // When nothing can be closed any more, the count stays.
    _session->setPanelCloser([] { return false; });
    _session->panelOpened();
    // The closer now returns false, so the one opened panel stays counted.
    _session->resetSession();
    QCOMPARE(_session->openPanels(), 1);
}

void TestTerminalSession::connectionErrorStaysOverAnEmployeeAndGoesOnTheEntry()
{
    // With no message given, the session shows its default text, and the detail names the retry
    // interval.
    _session->showConnectionLost(std::nullopt);
    QCOMPARE(_session->feedback()->message(),
        QStringLiteral("Keine Verbindung zum Server. Buchungen sind derzeit nicht möglich."));
    // The retry interval is at most 30 seconds.
    QCOMPARE(_session->feedback()->detail(),
        QStringLiteral("Das Terminal versucht es alle 30 Sekunden erneut."));
    _session->connectionBack();
    QVERIFY(!_session->feedback());

    // A new session with a 10 s check interval puts 10 into the detail text.
    makeSession(TerminalSettings().withConnectionCheckSeconds(10));
    _session->showEmployee(anna(), absent(), QString());
    // A message that is given replaces the default text.
    _session->showConnectionLost(QStringLiteral("Der Server antwortet nicht."));
    QCOMPARE(_session->feedback()->message(), QStringLiteral("Der Server antwortet nicht."));
    QCOMPARE(_session->feedback()->detail(),
        QStringLiteral("Das Terminal versucht es alle 10 Sekunden erneut."));
    _session->connectionBack();
    // With an employee shown, the connection feedback stays even after the connection is back.
    QVERIFY(_session->feedback());
}

void TestTerminalSession::onlyAnErrorOnTheEntryIsRemovedByTime()
{
    QTimer *removal = timer("feedbackTimer");
    // An error with no employee shown starts feedbackTimer for 30 s.
    _session->setFeedback(TerminalFeedback(FeedbackKind::error, QStringLiteral("Fehler")));
    QVERIFY(removal->isActive());
    QCOMPARE(removal->interval(), 30 * 1000);
    // Firing the timer removes the feedback, but lastError keeps the text.
    removal->start(1ms);
    QTRY_VERIFY(!_session->feedback());
    QCOMPARE(_session->lastError(), QStringLiteral("Fehler"));

    // Info feedback stops the removal timer and clears lastError.
    _session->setFeedback(TerminalFeedback(FeedbackKind::info, QStringLiteral("Hinweis")));
    QVERIFY(!removal->isActive());
    QVERIFY(!_session->lastError());

    _session->showEmployee(anna(), absent(), QString());
    // Over a shown employee, even an error starts no removal timer.
    _session->setFeedback(TerminalFeedback(FeedbackKind::error, QStringLiteral("Fehler")));
    QVERIFY(!removal->isActive());
}

void TestTerminalSession::dimsOnlyWithoutEmployeeAndNotBusy()
{
    // One minute of idle gives a 60 000 ms dim timer, already running once makeSession returns.
    makeSession(TerminalSettings().withDimAfterMinutes(1));
    QTimer *dim = timer("dimTimer");
    QVERIFY(dim->isActive());
    QCOMPARE(dim->interval(), 60 * 1000);
    dim->start(1ms);
    QTRY_VERIFY(_session->dimmed());
    // wake lifts the dimming and starts the timer again.
    _session->wake();
    QVERIFY(!_session->dimmed());
    QVERIFY(dim->isActive());

    _session->showEmployee(anna(), absent(), QString());
    // With an employee shown, a firing dim timer does not dim; the 20 ms wait gives the 1 ms
    // timeout time to run.
    dim->start(1ms);
    QTest::qWait(20);
    QVERIFY(!_session->dimmed());

    // Zero minutes switches dimming off, so the timer is not started.
    makeSession(TerminalSettings().withDimAfterMinutes(0));
    QVERIFY(!timer("dimTimer")->isActive());
}

QTEST_GUILESS_MAIN(TestTerminalSession)
#include "tst_terminal_session.moc"
