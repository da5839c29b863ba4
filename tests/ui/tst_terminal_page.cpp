/*
 * Drives the terminal page as a person would, through a DemoTerminal that owns the page, its
 * state, a scripted server, a clock the test advances and the settings. init builds a fresh
 * terminal at wednesdayNoon for every test and cleanup destroys it, so no state carries over
 * between tests. Helpers wrap clicks, typing and waits, and longPressTheClock, enterPin and
 * shown<> walk the administrator path. Timers are looked up by object name: their configured
 * intervals are checked first, then they are restarted with short intervals to skip the wait.
 * Per-method scripts, latency and request counts on the server control and observe what reaches
 * it.
 */
#include "api/qv_api_client.h"
#include "config/settings_controller.h"
#include "demo_terminal.h"
#include "punch_test_support.h"
#include "services/connection_monitor.h"
#include "services/loading_monitor.h"
#include "services/operation_counters.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "ui/admin/admin_gate.h"
#include "ui/admin/admin_menu.h"
#include "ui/admin/connection_help_dialog.h"
#include "ui/admin/setup_dialog.h"
#include "ui/terminal_page.h"
#include "ui/theme/terminal_theme.h"
#include "ui/views/action_button.h"
#include "ui/widgets/clock_column.h"
#include "ui/widgets/logout_timer.h"
#include "ui/widgets/status_badge.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ctime>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

/// The terminal screen as a person uses it, against the stand-in server with the demo
/// company, on a clock that stands still until the test moves it.
class TestTerminalPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void servicesStartAfterTheFirstFrameOnceTheSecretsAreThere();
    void numberEntryFollowsTheKeys();
    void otherKeysLeaveTheEntryAlone();
    void badgeWithTooManyDigitsIsRefused();
    void enterOnEmptyEntryAsksForTheNumber();
    void unknownNumbersLockAfterThreeTries();
    void badgeReaderIdentifiesAndEachBookingIsConfirmed();
    void staleStatusIsRefusedWithoutBooking();
    void secondTapWhileBookingIsDropped();
    void unreachableServerQueuesTheBookingWithTheTapTime();
    void confirmationReturnsToTheEntryUnlessTouched();
    void dimsWhenIdleAndWakesOnTouch();
    void passwordPromptGuardsTheEmployee();
    void garbageAndSilenceFromTheServerAreShown_data();
    void garbageAndSilenceFromTheServerAreShown();
    void connectionLostAndBackSendsTheQueue();
    void errorOnTheEntryGoesAfterThirtySeconds();
    void sessionEndWaitsWhileBusyOrLoading();
    void escapeEndsTheSession();
    void longPressPinAndExitEndTheTerminal();
    void savedSettingsRebuildTheServicesAndEndTheSession();
    void startupCheckWritesItsFindingsIntoTheLog();

private:
    void makePage(TerminalSettings settings);
    TerminalSettings baseSettings() const { return _terminal->baseSettings(); }
    TerminalPageState &state() { return _terminal->state(); }
    QWidget *child(const char *name) const { return _terminal->child(name); }
    void clickKey(const char *name);
    void typeAndEnter(const QString &digits) { _terminal->typeAndEnter(digits); }
    /// Types the number, presses Enter and waits for the employee view.
    void identify(int staffNumber);
    void tap(const char *button);
    QString waitForFeedback();
    int requestsOf(const QString &method) const;
    // Looks up a QTimer child of the page state by object name and returns nullptr if none exists.
    QTimer *timer(const char *name) { return state().findChild<QTimer *>(QLatin1String(name)); }
    /// The dialog of that type on screen; a closed one may linger until it is deleted.
    template <typename Dialog>
    Dialog *shown() const
    {
        // findChildren can still return dialogs that are closed but not yet deleted, so only the
        // first visible one counts. Returns nullptr when none is visible.
        for (Dialog *dialog : _terminal->page().findChildren<Dialog *>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
    /// Long press on the clock; waits for the PIN gate.
    AdminGate *longPressTheClock();
    /// The PIN on the gate's numpad; waits for the administrator menu.
    AdminMenu *enterPin(AdminGate *gate, const QString &pin);
    /// The lines of the terminal's log so far.
    QString logText();
    QCoro::Task<bool> saveLightBlueTheme();
    QCoro::Task<AdminFlow::StartupReport> checkTheInterface();

    // Counts calls to checkTheInterface. init resets it, so each test starts from zero.
    int _startupChecks = 0;

    std::unique_ptr<DemoTerminal> _terminal;
};

void TestTerminalPage::initTestCase()
{
    // The terminal stands in the company's zone: server times are wall-clock times there.
    qputenv("TZ", "Europe/Berlin");
    // Changing TZ with qputenv alone is not enough: tzset makes the C library re-read it before
    // any local time is computed. The theme is applied once to the application and serves every
    // test.
    tzset();
    TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
}

void TestTerminalPage::init()
{
    // A failed start stops the test with the error text, and cleanup then resets a null pointer.
    _startupChecks = 0;
    QString error;
    _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &error);
    QVERIFY2(_terminal, qPrintable(error));
}

void TestTerminalPage::cleanup()
{
    _terminal.reset();
}

// A QVERIFY failure inside this void helper marks the test as failed but returns only from the
// helper, not from the calling test.
void TestTerminalPage::makePage(TerminalSettings settings)
{
    QVERIFY(_terminal->open(std::move(settings)));
}

void TestTerminalPage::clickKey(const char *name)
{
    // The object name doubles as the failure message, so a missing key says which one.
    QWidget *key = child(name);
    QVERIFY2(key, name);
    QTest::mouseClick(key, Qt::LeftButton);
}

void TestTerminalPage::identify(int staffNumber)
{
    typeAndEnter(QString::number(staffNumber));
    QVERIFY(_terminal->waitForEmployee(staffNumber));
}

void TestTerminalPage::tap(const char *button)
{
    QVERIFY2(_terminal->tap(button), button);
}

QString TestTerminalPage::waitForFeedback()
{
    // When no feedback arrives, a readable placeholder is returned instead of reading an empty
    // optional, so QCOMPARE fails with text.
    return _terminal->waitForFeedback() ? state().feedback()->message()
                                        : QStringLiteral("(keine Meldung)");
}

int TestTerminalPage::requestsOf(const QString &method) const
{
    // Converted to int so that QCOMPARE against plain int literals compares matching types.
    return int(_terminal->server().requestsFor(method).size());
}

// Worked through: 4, 7, 1, 1 give "4711"; backspace gives "471"; 2, 3, 9 give "471239", which is
// six digits. A seventh digit on the numpad is dropped, not refused.
void TestTerminalPage::numberEntryFollowsTheKeys()
{
    makePage(baseSettings());
    for (const char *key : { "numpadKey4", "numpadKey7", "numpadKey1", "numpadKey1" }) {
        clickKey(key);
    }
    QCOMPARE(state().input(), QStringLiteral("4711"));
    clickKey("numpadBackspace");
    QCOMPARE(state().input(), QStringLiteral("471"));
    for (const char *key : { "numpadKey2", "numpadKey3", "numpadKey9" }) {
        clickKey(key);
    }
    QCOMPARE(state().input(), QStringLiteral("471239"));
    // The seventh digit on the numpad is ignored.
    clickKey("numpadKey5");
    QCOMPARE(state().input(), QStringLiteral("471239"));
    clickKey("numpadClear");
    QCOMPARE(state().input(), QString());
    // Backspace on an empty entry changes nothing.
    QTest::keyClick(&_terminal->page(), Qt::Key_Backspace);
    QCOMPARE(state().input(), QString());
}

// Only digits from the keyboard reach the entry. Letters, signs, a space, a superscript two,
// Escape, Tab and F5 leave "12" as it is, and Escape with no employee does not clear it.
void TestTerminalPage::otherKeysLeaveTheEntryAlone()
{
    makePage(baseSettings());
    QTest::keyClicks(&_terminal->page(), QStringLiteral("12"));
    QTest::keyClicks(&_terminal->page(), QStringLiteral("ab-+ ²"));
    QTest::keyClick(&_terminal->page(), Qt::Key_Escape);
    QTest::keyClick(&_terminal->page(), Qt::Key_Tab);
    QTest::keyClick(&_terminal->page(), Qt::Key_F5);
    QCOMPARE(state().input(), QStringLiteral("12"));
    QVERIFY(!state().employee());
}

void TestTerminalPage::badgeWithTooManyDigitsIsRefused()
{
    makePage(baseSettings());
    // Its first six digits would be somebody else's number.
    typeAndEnter(QStringLiteral("47110012"));
    QCOMPARE(state().feedback()->message(),
        QStringLiteral("Die Nummer hat mehr als sechs Ziffern und wurde nicht angenommen."));
    QCOMPARE(state().input(), QString());
    QVERIFY(!state().employee());
    QCOMPARE(requestsOf(QStringLiteral("GetUserByPersnr")), 0);

    // Backspace clears the overflow, and the entry is a normal one again.
    QTest::keyClicks(&_terminal->page(), QStringLiteral("1234567"));
    QVERIFY(state().inputOverflowed());
    QTest::keyClick(&_terminal->page(), Qt::Key_Backspace);
    QVERIFY(!state().inputOverflowed());
    QCOMPARE(state().input(), QStringLiteral("12345"));
}

void TestTerminalPage::enterOnEmptyEntryAsksForTheNumber()
{
    makePage(baseSettings());
    QTest::keyClick(&_terminal->page(), Qt::Key_Enter);
    QCOMPARE(
        state().feedback()->message(), QStringLiteral("Bitte zuerst die Personalnummer eingeben."));
    // The next digit removes the message.
    QTest::keyClicks(&_terminal->page(), QStringLiteral("4"));
    QVERIFY(!state().feedback());
}

// The number is typed once; the two Return presses resubmit the digits kept in the entry. The
// third failure gives the lock message, and exactly three lookups reach the server.
void TestTerminalPage::unknownNumbersLockAfterThreeTries()
{
    makePage(baseSettings());
    typeAndEnter(QStringLiteral("4712"));
    QCOMPARE(waitForFeedback(),
        QStringLiteral("Personalnummer 4712 ist unbekannt. Bitte Eingabe prüfen."));
    // The digits stay, so that they can be corrected.
    QCOMPARE(state().input(), QStringLiteral("4712"));
    QTest::keyClick(&_terminal->page(), Qt::Key_Return);
    waitForFeedback();
    QTest::keyClick(&_terminal->page(), Qt::Key_Return);
    QCOMPARE(waitForFeedback(),
        QStringLiteral("Zu viele Fehlversuche. Bitte in 30 Sekunden erneut versuchen."));
    // The count is taken here so that the next step can show the lock answers locally without a
    // request. The entry is emptied rather than kept.
    const int asked = requestsOf(QStringLiteral("GetUserByPersnr"));
    QCOMPARE(asked, 3);

    // Even a known number is refused without asking the server while the lock holds.
    clickKey("numpadClear");
    typeAndEnter(QStringLiteral("4711"));
    QVERIFY(state().feedback()->message().startsWith(QStringLiteral("Zu viele Fehlversuche.")));
    QCOMPARE(requestsOf(QStringLiteral("GetUserByPersnr")), asked);
    QCOMPARE(state().input(), QString());
}

// The clock only moves when the test advances it. 12:00 is Come; 4 more minutes show "seit 0:04
// Std."; at 12:05 the break starts; 31 minutes later, at 12:36, it ends; 2 hours later, at 14:36,
// is Leave.
void TestTerminalPage::badgeReaderIdentifiesAndEachBookingIsConfirmed()
{
    makePage(baseSettings().withFarewellSymbols(false));
    identify(4711);
    QCOMPARE(state().status()->presenceState(), PresenceState::absent);
    QCOMPARE(state().input(), QString());

    tap("punchCome");
    const QString come = waitForFeedback();
    QVERIFY2(come.startsWith(QStringLiteral("Kommt gebucht um 12:00 Uhr. ")), qPrintable(come));
    QVERIFY2(come.endsWith(QStringLiteral(", Anna!")), qPrintable(come));
    QCOMPARE(state().feedback()->kind(), FeedbackKind::success);
    QCOMPARE(state().status()->presenceState(), PresenceState::present);
    _terminal->clock().advance(4min);
    // The card follows the page's clock on its tick, not the wall clock of the machine.
    QTRY_COMPARE(_terminal->page().findChild<QLabel *>(QStringLiteral("presenceSince"))->text(),
        QStringLiteral("seit 0:04 Std."));

    _terminal->clock().advance(1min);
    tap("punchPause");
    QCOMPARE(waitForFeedback(), QStringLiteral("Pause gebucht um 12:05 Uhr."));
    QCOMPARE(state().status()->presenceState(), PresenceState::onBreak);

    _terminal->clock().advance(31min);
    tap("punchPause");
    QCOMPARE(waitForFeedback(),
        QStringLiteral("Pause beendet um 12:36 Uhr. Die Pause hat 31 Minuten gedauert."));

    _terminal->clock().advance(2h);
    tap("punchLeave");
    const QString leave = waitForFeedback();
    QVERIFY2(leave.startsWith(QStringLiteral("Geht gebucht um 14:36 Uhr. ")), qPrintable(leave));
    QCOMPARE(state().status()->presenceState(), PresenceState::absent);

    // A separate client and punch service built from the same settings read back what the server
    // stored, independent of the page's own services.
    QvApiClient client([this] { return baseSettings(); });
    PunchService check(client, [this] { return baseSettings(); });
    const QString userNr = state().employee()->userNr();
    for (const char *stamp : { "2026-03-11T12:00:00", "2026-03-11T12:05:00", "2026-03-11T12:36:00",
             "2026-03-11T14:36:00" }) {
        QVERIFY2(blockingWait(check.hasStampAt(userNr, QLatin1String(stamp))), stamp);
    }
}

// A second service books Come at 11:50 while the page still shows the employee absent. The page's
// Come then ends in an error without sending WTPunchIn, and the view takes the server's present
// state.
void TestTerminalPage::staleStatusIsRefusedWithoutBooking()
{
    makePage(baseSettings());
    identify(4711);
    // Somebody books "Kommt" for her elsewhere while the view still shows her absent.
    QvApiClient client([this] { return baseSettings(); });
    PunchService elsewhere(client, [this] { return baseSettings(); });
    blockingWait(
        elsewhere.punchIn(state().employee()->userNr(), QStringLiteral("2026-03-11T11:50:00")));
    // Taken after the outside booking, so only the page's own requests are compared.
    const int booked = requestsOf(QStringLiteral("WTPunchIn"));

    tap("punchCome");
    waitForFeedback();
    QCOMPARE(state().feedback()->kind(), FeedbackKind::error);
    QCOMPARE(requestsOf(QStringLiteral("WTPunchIn")), booked);
    // The view now shows what the server said.
    QCOMPARE(state().status()->presenceState(), PresenceState::present);
}

// A 300 ms latency keeps the first booking in flight. Both the direct state().punch call and the
// second click land while it runs, so exactly one WTPunchIn reaches the server, and the pending
// button is cleared after the feedback.
void TestTerminalPage::secondTapWhileBookingIsDropped()
{
    makePage(baseSettings());
    identify(4711);
    _terminal->server().setLatency(300ms);
    auto *come = _terminal->page().findChild<ActionButton *>(QStringLiteral("punchCome"));
    QTest::mouseClick(come, Qt::LeftButton);
    state().punch(PunchAction::come);
    QTest::mouseClick(come, Qt::LeftButton);
    waitForFeedback();
    QCOMPARE(requestsOf(QStringLiteral("WTPunchIn")), 1);
    QVERIFY(!state().pendingButton());
}

// With WTPunchIn dropped, the booking is queued, and the feedback counts as success. The clock
// moves 3 s during sending, yet the queued stamp keeps the tap's 12:00:00.
void TestTerminalPage::unreachableServerQueuesTheBookingWithTheTapTime()
{
    makePage(baseSettings());
    identify(4711);
    _terminal->server().script(QStringLiteral("WTPunchIn"), SimScript::dropped());
    tap("punchCome");
    // Sending takes a while; the tap's moment is what is kept.
    _terminal->clock().advance(3s);
    const QString message = waitForFeedback();
    QVERIFY2(message.contains(QStringLiteral("— vorgemerkt. Der Server ist gerade nicht "
                                             "erreichbar; die Buchung wird automatisch "
                                             "nachgetragen.")),
        qPrintable(message));
    QCOMPARE(state().feedback()->kind(), FeedbackKind::success);
    QCOMPARE(state().queueLength(), 1);
    const QList<PendingPunch> pending = state().queue().pending();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first().stamptime(), QStringLiteral("2026-03-11T12:00:00"));
    QCOMPARE(pending.first().action(), PendingAction::come);

    // The header badge shows the queue length as text, here "1".
    auto *badge = _terminal->page().findChild<StatusBadge *>(QStringLiteral("queueBadge"));
    QVERIFY(badge);
    QCOMPARE(badge->label(), QStringLiteral("1"));
}

// The countdown starts at 30 s on identification. After a booking it drops to 6 s and turns
// urgent, and a touch on the card restores 30 s. The reset timer is then forced to fire so the
// session ends at once.
void TestTerminalPage::confirmationReturnsToTheEntryUnlessTouched()
{
    makePage(baseSettings());
    identify(4711);
    auto *countdown = _terminal->page().findChild<LogoutTimer *>(QStringLiteral("logoutTimer"));
    QVERIFY(countdown->isVisible());
    QCOMPARE(countdown->seconds(), 30);

    tap("punchCome");
    waitForFeedback();
    QCOMPARE(countdown->seconds(), 6);
    QVERIFY(countdown->isUrgent());
    // A touch during the confirmation turns it into a full session timeout.
    QTest::mouseClick(child("employeeCard"), Qt::LeftButton);
    QCOMPARE(countdown->seconds(), 30);

    auto *reset = state().findChild<QTimer *>(QStringLiteral("resetTimer"));
    reset->start(10ms);
    QTRY_VERIFY(!state().employee());
    QVERIFY(!state().feedback());
    QVERIFY(!countdown->isVisible());
    QVERIFY(child("identifyView")->isVisible());
}

// The first frame comes up while the secrets are still loading. The dimmed-screen child shows what
// follows it has run, while services stay stopped. The extra event round gives any queued setup
// dialog the chance to appear before the test checks that none did.
void TestTerminalPage::servicesStartAfterTheFirstFrameOnceTheSecretsAreThere()
{
    QVERIFY(_terminal->openWithSecretsPending(baseSettings()));
    // The first frame is on the screen and what follows it has run: the number entry is
    // usable, the services wait for the service password, no setup asks for it.
    QTRY_VERIFY(child("dimmedScreen"));
    QVERIFY(child("identifyView")->isVisible());
    QVERIFY(!_terminal->services().started());
    QCoreApplication::processEvents();
    QVERIFY(!_terminal->page().findChild<SetupDialog *>());

    // Loading the secrets is what starts the services.
    blockingWait(_terminal->settings().loadSecrets());
    QVERIFY(_terminal->services().started());
    QTRY_COMPARE_WITH_TIMEOUT(
        _terminal->services().connection().state(), ConnectionState::online, 10000);
    QVERIFY(!_terminal->page().findChild<SetupDialog *>());
}

// The dim timer is armed at 5 × 60 × 1000 = 300000 ms. Forcing it dims the screen; a touch on the
// dimmed screen wakes the page and re-arms the timer.
void TestTerminalPage::dimsWhenIdleAndWakesOnTouch()
{
    makePage(baseSettings());
    auto *dim = state().findChild<QTimer *>(QStringLiteral("dimTimer"));
    QVERIFY(dim->isActive());
    QCOMPARE(dim->interval(), 5 * 60 * 1000);
    dim->start(10ms);
    QTRY_VERIFY(state().dimmed());
    QVERIFY(child("dimmedScreen")->isVisible());
    QTest::mouseClick(child("dimmedScreen"), Qt::LeftButton);
    QVERIFY(!state().dimmed());
    QVERIFY(child("identifyView")->isVisible());
    QVERIFY(dim->isActive());
}

// The employee is not set until the password is accepted. A wrong password leaves error text and
// an empty field, and the field is enabled again before the next try. A correct one removes the
// field. The cancel path starts from the entry after the session has ended.
void TestTerminalPage::passwordPromptGuardsTheEmployee()
{
    makePage(baseSettings().withRequirePassword(true));
    typeAndEnter(QStringLiteral("4711"));
    QLineEdit *field = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (field = _terminal->page().findChild<QLineEdit *>(QStringLiteral("passwordField"))), 10000);
    QTRY_VERIFY(field->isVisible() && field->isEnabled());
    QVERIFY(!state().employee());

    QTest::keyClicks(field, QStringLiteral("falsch"));
    QTest::keyClick(field, Qt::Key_Return);
    auto *error = _terminal->page().findChild<QLabel *>(QStringLiteral("passwordError"));
    QVERIFY(error);
    QTRY_VERIFY_WITH_TIMEOUT(!error->text().isEmpty(), 10000);
    QVERIFY(field->text().isEmpty());
    QVERIFY(!state().employee());

    QTRY_VERIFY(field->isEnabled());
    QTest::keyClicks(field, QStringLiteral("demo1234"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(state().employee().has_value(), 10000);
    QCOMPARE(state().employee()->persnr(), 4711);
    QTRY_VERIFY(!_terminal->page().findChild<QLineEdit *>(QStringLiteral("passwordField")));

    // Cancelling leaves the number entry as it was before the prompt.
    tap("doneButton");
    QTRY_VERIFY(!state().employee());
    typeAndEnter(QStringLiteral("4711"));
    QTRY_VERIFY_WITH_TIMEOUT(
        _terminal->page().findChild<QWidget *>(QStringLiteral("passwordCancel")), 10000);
    auto *cancel = _terminal->page().findChild<QPushButton *>(QStringLiteral("passwordCancel"));
    QTRY_VERIFY(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!_terminal->page().findChild<QWidget *>(QStringLiteral("passwordCancel")));
    QVERIFY(!state().employee());
    QCOMPARE(state().input(), QString());
}

// Two rows: a 200 answer with an HTML body, and a 60 s delay the page does not wait out. Each maps
// to its own error message.
void TestTerminalPage::garbageAndSilenceFromTheServerAreShown_data()
{
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("message");
    QTest::newRow("garbage") << false << QStringLiteral("Der Server hat unerwartet geantwortet.");
    QTest::newRow("silence") << true
                             << QStringLiteral(
                                    "Der Server antwortet nicht. Bitte in einem Moment erneut "
                                    "versuchen.");
}

// After clearScripts, Return resubmits the digits still in the entry, so the same lookup now
// succeeds.
void TestTerminalPage::garbageAndSilenceFromTheServerAreShown()
{
    QFETCH(bool, hang);
    QFETCH(QString, message);
    makePage(baseSettings());
    _terminal->server().script(QStringLiteral("GetUserByPersnr"),
        hang ? SimScript::delayed(60s) : SimScript::answer(200, "<html>kaputt"));
    typeAndEnter(QStringLiteral("4711"));
    QCOMPARE(waitForFeedback(), message);
    QCOMPARE(state().feedback()->kind(), FeedbackKind::error);
    // The terminal stays usable.
    QVERIFY(!state().busy());
    QVERIFY(child("numpadSubmit")->isVisible());
    _terminal->server().clearScripts();
    QTest::keyClick(&_terminal->page(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(state().employee().has_value(), 10000);
}

// The press is held while waiting up to 5 s for the gate and released afterwards. Returns nullptr
// when the clock or the gate is missing.
AdminGate *TestTerminalPage::longPressTheClock()
{
    auto *clock = _terminal->page().findChild<ClockColumn *>(QStringLiteral("headerClock"));
    if (!clock) {
        return nullptr;
    }
    QTest::mousePress(clock, Qt::LeftButton);
    const bool gateShown = QTest::qWaitFor([this] { return shown<AdminGate>() != nullptr; }, 5000);
    QTest::mouseRelease(clock, Qt::LeftButton);
    return gateShown ? shown<AdminGate>() : nullptr;
}

AdminMenu *TestTerminalPage::enterPin(AdminGate *gate, const QString &pin)
{
    // The keys are searched inside the gate, because the page's own numpad uses the same object
    // names.
    for (const QChar digit : pin) {
        QTest::mouseClick(
            gate->findChild<QPushButton *>(QStringLiteral("numpadKey") + digit), Qt::LeftButton);
    }
    QTest::mouseClick(
        gate->findChild<QPushButton *>(QStringLiteral("numpadSubmit")), Qt::LeftButton);
    if (!QTest::qWaitFor([this] { return shown<AdminMenu>() != nullptr; }, 5000)) {
        return nullptr;
    }
    return shown<AdminMenu>();
}

QString TestTerminalPage::logText()
{
    QFile file(state().log().currentFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Serves as the settings page hook: it saves the current settings with only the theme name changed
// and reports true once the save completes.
QCoro::Task<bool> TestTerminalPage::saveLightBlueTheme()
{
    const TerminalSettings changed
        = _terminal->settings().current().withThemeName(appThemeName(AppTheme::lightBlue));
    co_await _terminal->settings().save(changed);
    co_return true;
}

// Returns a fixed report without any network use and counts each call, so tests can show whether
// the check ran and how often.
QCoro::Task<AdminFlow::StartupReport> TestTerminalPage::checkTheInterface()
{
    ++_startupChecks;
    co_return AdminFlow::StartupReport{ QStringLiteral("2 von 3 Prüfungen bestanden."),
        QStringLiteral("1 Fehler."),
        { QStringLiteral("Stammdaten — Arbeitsplätze: keine Antwort | Rechte prüfen") } };
}

// Dropping both WTPunchIn and the ping makes the booking queue up and the monitor go offline. The
// ping count is taken before Retry so the wait can see a new ping finish.
void TestTerminalPage::connectionLostAndBackSendsTheQueue()
{
    makePage(baseSettings());
    identify(4711);
    const QString userNr = state().employee()->userNr();
    ConnectionMonitor &monitor = state().connection();
    QTRY_COMPARE_WITH_TIMEOUT(monitor.state(), ConnectionState::online, 10000);

    // The server goes away between identification and booking.
    _terminal->server().script(QStringLiteral("WTPunchIn"), SimScript::dropped());
    _terminal->server().script(QStringLiteral("/api/ping"), SimScript::dropped());
    tap("punchCome");
    QVERIFY(waitForFeedback().contains(QStringLiteral("— vorgemerkt.")));
    QCOMPARE(monitor.state(), ConnectionState::offline);
    QCOMPARE(state().queueLength(), 1);
    QVERIFY(_terminal->returnToNumberEntry());
    QVERIFY(!state().feedback());

    // The connection help retries at once; the error on the number entry is renewed.
    QTest::mouseClick(child("connectionIndicator"), Qt::LeftButton);
    QTRY_VERIFY(shown<ConnectionHelpDialog>());
    const int pings = requestsOf(QStringLiteral("/api/ping"));
    auto *retry
        = shown<ConnectionHelpDialog>()->findChild<QPushButton *>(QStringLiteral("helpRetry"));
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        requestsOf(QStringLiteral("/api/ping")) > pings && !monitor.checking(), 10000);
    QCOMPARE(monitor.state(), ConnectionState::offline);
    QVERIFY(state().feedback());
    QCOMPARE(state().feedback()->kind(), FeedbackKind::error);
    // The entry's error repeats the monitor's reason; the detail line tells of the 30-second
    // retry.
    QCOMPARE(state().feedback()->message(), monitor.reason().value_or(QString()));
    QCOMPARE(state().feedback()->detail(),
        QStringLiteral("Das Terminal versucht es alle 30 Sekunden erneut."));
    QVERIFY(child("feedbackBanner")->isVisible());
    QCOMPARE(state().queueLength(), 1);

    // Back: the error goes, the help closes and the kept booking is sent, once.
    _terminal->server().clearScripts();
    QTRY_VERIFY(retry->isEnabled());
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(monitor.state(), ConnectionState::online, 10000);
    QVERIFY(!state().feedback());
    QTRY_COMPARE_WITH_TIMEOUT(state().queueLength(), 0, 10000);
    QTRY_VERIFY(!shown<ConnectionHelpDialog>());
    QCOMPARE(state().counters().replayed(), 1);
    QvApiClient client([this] { return baseSettings(); });
    PunchService check(client, [this] { return baseSettings(); });
    QVERIFY(blockingWait(check.hasStampAt(userNr, QStringLiteral("2026-03-11T12:00:00"))));
    // The header no longer counts a waiting booking.
    QTRY_VERIFY(!_terminal->page().findChild<StatusBadge *>(QStringLiteral("queueBadge")));
}

// An error on the number entry arms a 30 s removal timer. Removing the error keeps the digits; the
// 30 s reset timer then clears them.
void TestTerminalPage::errorOnTheEntryGoesAfterThirtySeconds()
{
    makePage(baseSettings());
    typeAndEnter(QStringLiteral("4712"));
    QCOMPARE(waitForFeedback(),
        QStringLiteral("Personalnummer 4712 ist unbekannt. Bitte Eingabe prüfen."));
    QTimer *removal = timer("feedbackTimer");
    QVERIFY(removal->isActive());
    QCOMPARE(removal->interval(), 30 * 1000);
    removal->start(10ms);
    QTRY_VERIFY(!state().feedback());
    QVERIFY(!child("feedbackBanner")->isVisible());
    // The digits stay until the session timeout ends the session.
    QCOMPARE(state().input(), QStringLiteral("4712"));
    QTimer *reset = timer("resetTimer");
    QVERIFY(reset->isActive());
    QCOMPARE(reset->interval(), 30 * 1000);
    reset->start(10ms);
    QTRY_COMPARE(state().input(), QString());

    // An error over an employee stays until the session ends.
    identify(4711);
    QvApiClient client([this] { return baseSettings(); });
    PunchService elsewhere(client, [this] { return baseSettings(); });
    blockingWait(
        elsewhere.punchIn(state().employee()->userNr(), QStringLiteral("2026-03-11T11:50:00")));
    tap("punchCome");
    waitForFeedback();
    QCOMPARE(state().feedback()->kind(), FeedbackKind::error);
    QVERIFY(!removal->isActive());
}

// With 400 ms latency the reset timer is forced to fire while the booking runs. Instead of ending
// the session it re-arms with 30 s; after the booking it runs at 6 s for the confirmation.
void TestTerminalPage::sessionEndWaitsWhileBusyOrLoading()
{
    makePage(baseSettings());
    identify(4711);
    auto *countdown = _terminal->page().findChild<LogoutTimer *>(QStringLiteral("logoutTimer"));
    QTimer *reset = timer("resetTimer");

    // While a booking runs, the end is put off by a full session timeout.
    _terminal->server().setLatency(400ms);
    tap("punchCome");
    QVERIFY(state().busy());
    reset->start(1ms);
    QTRY_COMPARE(reset->interval(), 30 * 1000);
    QVERIFY(state().busy());
    QVERIFY(state().employee());
    QVERIFY(reset->isActive());
    waitForFeedback();
    _terminal->server().setLatency(0ms);
    QCOMPARE(reset->interval(), 6 * 1000);

    // While a panel loads, the countdown is hidden and the end waits as well.
    LoadingMonitor &loading = state().loading();
    loading.begin();
    QTRY_VERIFY(!countdown->isVisible());
    QVERIFY(!reset->isActive());
    QTimer *safety = timer("loadingTimer");
    QVERIFY(safety->isActive());
    QCOMPARE(safety->interval(), 45 * 1000);
    QTest::keyClick(&_terminal->page(), Qt::Key_Escape);
    QVERIFY(state().employee());
    QVERIFY(reset->isActive());
    QCOMPARE(reset->interval(), 30 * 1000);

    // The load ends: a full session timeout again, and then Escape ends the session.
    loading.end();
    QTRY_VERIFY(!safety->isActive());
    QVERIFY(reset->isActive());
    QVERIFY(countdown->isVisible());
    QCOMPARE(countdown->seconds(), 30);
    QVERIFY(_terminal->returnToNumberEntry());
}

// Escape clears employee, status, feedback and entry, stops the reset timer and hides the
// countdown. The next identification works at once.
void TestTerminalPage::escapeEndsTheSession()
{
    makePage(baseSettings());
    identify(4711);
    QVERIFY(child("employeeView")->isVisible());
    QTest::keyClick(&_terminal->page(), Qt::Key_Escape);
    QVERIFY(!state().employee());
    QVERIFY(!state().status());
    QVERIFY(!state().feedback());
    QCOMPARE(state().input(), QString());
    QVERIFY(!timer("resetTimer")->isActive());
    QVERIFY(child("identifyView")->isVisible());
    QVERIFY(
        !_terminal->page().findChild<LogoutTimer *>(QStringLiteral("logoutTimer"))->isVisible());
    // The number entry takes the next staff number at once.
    identify(4711);
}

// The long press stops the reset timer. With no settings page set, the menu has no settings
// button. Exit counts one exit request and writes a log line.
void TestTerminalPage::longPressPinAndExitEndTheTerminal()
{
    makePage(baseSettings());
    identify(4711);
    AdminGate *gate = longPressTheClock();
    QVERIFY(gate);
    // The long press holds the session's end; a touch on the gate arms it again.
    QVERIFY(!timer("resetTimer")->isActive());
    AdminMenu *menu = enterPin(gate, QStringLiteral("9157"));
    QVERIFY(menu);
    // Without a settings page there is no way into the settings.
    QVERIFY(!menu->findChild<QPushButton *>(QStringLiteral("adminMenuSettings")));
    auto *exit = menu->findChild<QPushButton *>(QStringLiteral("adminMenuExit"));
    QVERIFY(exit);
    QCOMPARE(exit->text(), QStringLiteral("Terminal beenden"));
    QCOMPARE(_terminal->exitRequests(), 0);
    QTest::mouseClick(exit, Qt::LeftButton);
    QTRY_COMPARE(_terminal->exitRequests(), 1);
    QVERIFY(logText().contains(QStringLiteral("Terminal über Administrator beendet")));
}

void TestTerminalPage::savedSettingsRebuildTheServicesAndEndTheSession()
{
    // The hook has to be set before the page opens for the menu to offer settings.
    _terminal->setSettingsPage([this] { return saveLightBlueTheme(); });
    makePage(baseSettings());
    QTRY_COMPARE_WITH_TIMEOUT(state().connection().state(), ConnectionState::online, 10000);
    identify(4711);
    // Taken before the save, so it can show that a theme-only change sends no new ping.
    const int pings = requestsOf(QStringLiteral("/api/ping"));
    AdminGate *gate = longPressTheClock();
    QVERIFY(gate);
    AdminMenu *menu = enterPin(gate, QStringLiteral("9157"));
    QVERIFY(menu);
    auto *settings = menu->findChild<QPushButton *>(QStringLiteral("adminMenuSettings"));
    QVERIFY(settings);
    QTest::mouseClick(settings, Qt::LeftButton);
    QTRY_VERIFY(state().feedback().has_value());
    QCOMPARE(state().feedback()->kind(), FeedbackKind::info);
    QCOMPARE(state().feedback()->message(), QStringLiteral("Einstellungen gespeichert."));
    QCOMPARE(state().settings().themeName(), appThemeName(AppTheme::lightBlue));
    // The session ended; only the theme changed, so the connection is not checked again.
    QVERIFY(!state().employee());
    QCOMPARE(requestsOf(QStringLiteral("/api/ping")), pings);
    QCOMPARE(_terminal->exitRequests(), 0);
    const QString log = logText();
    QVERIFY(log.contains(QStringLiteral("Einstellungen geöffnet")));
    QVERIFY(log.contains(QStringLiteral("Einstellungen gespeichert")));
}

// The hook returns a fixed report, and the startup timer is armed at 30 s. The log line joins the
// headline and detail with a space, followed by the failure lines.
void TestTerminalPage::startupCheckWritesItsFindingsIntoTheLog()
{
    _terminal->setStartupCheck([this] { return checkTheInterface(); });
    makePage(baseSettings());
    QTRY_COMPARE_WITH_TIMEOUT(state().connection().state(), ConnectionState::online, 10000);
    QTimer *startup = timer("startupTimer");
    QVERIFY(startup);
    QVERIFY(startup->isActive());
    QCOMPARE(startup->interval(), 30 * 1000);
    startup->start(1ms);
    QTRY_COMPARE(_startupChecks, 1);
    QTRY_VERIFY(logText().contains(QStringLiteral("Stammdaten — Arbeitsplätze")));
    const QString log = logText();
    QVERIFY(log.contains(
        QStringLiteral("Prüfung der Schnittstelle: 2 von 3 Prüfungen bestanden. 1 Fehler.")));
    QVERIFY(
        log.contains(QStringLiteral("Stammdaten — Arbeitsplätze: keine Antwort | Rechte prüfen")));

    // Offline at the time of the check: skipped, and not run later.
    _terminal->server().script(QStringLiteral("/api/ping"), SimScript::dropped());
    makePage(baseSettings());
    QTRY_COMPARE_WITH_TIMEOUT(state().connection().state(), ConnectionState::offline, 10000);
    timer("startupTimer")->start(1ms);
    QTRY_VERIFY(logText().contains(
        QStringLiteral("Prüfung der Schnittstelle übersprungen: keine Verbindung")));
    QCOMPARE(_startupChecks, 1);
    QVERIFY(!timer("startupTimer")->isActive());
}

QTEST_MAIN(TestTerminalPage)
#include "tst_terminal_page.moc"
