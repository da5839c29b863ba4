/*
 * Drives a terminal page, built fresh for each test, to check what it shows about an identified
 * employee besides the presence status: the day balance after a leave, the photo and day notice,
 * forgotten punch-outs, side panels and focus order. It also checks that controls keep their place
 * and that bad server answers leave the terminal usable. init starts the terminal at the same
 * moment every time and cleanup destroys it, so no employee, scripted answer or timer carries over
 * into the next test. The private helpers read the page from outside: they find a visible dialog,
 * identify a staff number, query a named timer and measure a widget's place in page coordinates.
 */
#include "demo_terminal.h"
#include "services/loading_monitor.h"
#include "ui/panels/open_punch_dialog.h"
#include "ui/panels/presence_board_dialog.h"
#include "ui/panels/time_picker_dialog.h"
#include "ui/session/employee_actions.h"
#include "ui/terminal_page.h"
#include "ui/theme/terminal_theme.h"
#include "ui/views/action_button.h"
#include "ui/views/numpad_key.h"
#include "ui/views/open_punch_notice.h"
#include "ui/widgets/day_balance_line.h"
#include "ui/widgets/terminal_panel_frame.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <ctime>

using namespace std::chrono_literals;

/// What the terminal screen loads about an identified employee besides the status, and
/// where its controls stay while texts and banners come and go; against the stand-in with
/// the demo company.
class TestEmployeeFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void dayBalanceTexts_data();
    void dayBalanceTexts();
    void leaveShowsTheDayBalanceForAMoment();
    void factsOfTheEmployeeBeforeNeverReachTheNext();
    void noticeAndPhotoOfTheEmployeeShown();
    void controlsKeepTheirPlaceWhenBannersAndTextsChange();
    void forgottenPunchOutIsClosedFromTheNotice();
    void sessionEndClosesThePresenceBoard();
    void tabReachesTheBookingsFirst();
    void furtherButtonsOpenTheirPanels_data();
    void furtherButtonsOpenTheirPanels();
    void badServerInputLeavesTheTerminalUsable_data();
    void badServerInputLeavesTheTerminalUsable();

private:
    // Returns the first visible dialog of the type among the page's descendants, or null when none
    // is visible, so a test can wait for a dialog to close by polling until this gives null.
    template <typename Dialog>
    Dialog *shown() const
    {
        for (Dialog *dialog : _terminal->page().findChildren<Dialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    TerminalPageState &state() { return _terminal->state(); }
    // QVERIFY inside this helper returns only from the helper, so a failed identification marks
    // the test as failed while the caller goes on.
    void identify(int staffNumber)
    {
        _terminal->typeAndEnter(QString::number(staffNumber));
        QVERIFY(_terminal->waitForEmployee(staffNumber));
    }
    // The timer is looked up by object name on the state and dereferenced at once, so the name
    // must match a timer the state owns.
    bool timerActive(const char *name)
    {
        return state().findChild<QTimer *>(QLatin1String(name))->isActive();
    }
    // The widget's origin is mapped into page coordinates, so a shift caused by a relayout in any
    // parent shows up too; an unknown name gives an invalid rectangle, which callers check with
    // isValid.
    QRect placeOf(const char *name) const
    {
        QWidget *widget = _terminal->child(name);
        return widget ? QRect(widget->mapTo(&_terminal->page(), QPoint()), widget->size())
                      : QRect();
    }

    // Created in init and released in cleanup, so each test starts from the same clock and data.
    std::unique_ptr<DemoTerminal> _terminal;
};

void TestEmployeeFacts::initTestCase()
{
    // The time zone is fixed and tzset applied, so local-time conversions in the terminal do not
    // depend on the machine that runs the tests.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The theme is applied to the application once, before any page exists, so every test lays out
    // with the same style.
    TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
}

void TestEmployeeFacts::init()
{
    QString error;
    // Every test starts at the same weekday and time, which keeps day-dependent texts and open
    // pairs repeatable.
    _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &error);
    QVERIFY2(_terminal, qPrintable(error));
}

void TestEmployeeFacts::cleanup()
{
    _terminal.reset();
}

// Hours come as decimals and are shown as hours:minutes, e.g. 9.25 gives 9:15 and 1.25 overtime
// gives 1:15. Zero overtime picks the text without a difference, and -0.5 gives the under-target
// text with 0:30.
void TestEmployeeFacts::dayBalanceTexts_data()
{
    QTest::addColumn<double>("actual");
    QTest::addColumn<double>("overtime");
    QTest::addColumn<QString>("text");
    QTest::newRow("on target") << 8.0 << 0.0
                               << QStringLiteral("Heute genau die Sollzeit erreicht: 8:00 Std.");
    QTest::newRow("over") << 9.25 << 1.25
                          << QStringLiteral(
                                 "Heute 9:15 Std. gearbeitet — 1:15 Std. über der Sollzeit.");
    QTest::newRow("half an hour under")
        << 7.5 << -0.5
        << QStringLiteral("Heute 7:30 Std. gearbeitet — 0:30 Std. unter der Sollzeit.");
}

void TestEmployeeFacts::dayBalanceTexts()
{
    QFETCH(double, actual);
    QFETCH(double, overtime);
    QFETCH(QString, text);
    QCOMPARE(EmployeeActions::dayBalanceText(actual, overtime), text);
}

// After a come there is no balance, and a leave two hours later must produce one that starts with
// 2:00 worked.
void TestEmployeeFacts::leaveShowsTheDayBalanceForAMoment()
{
    QVERIFY(_terminal->open(_terminal->baseSettings()));
    identify(4711);
    QVERIFY(_terminal->tap("punchCome"));
    QVERIFY(_terminal->waitForFeedback());
    QVERIFY(!state().dayBalance());

    _terminal->clock().advance(2h);
    QVERIFY(_terminal->tap("punchLeave"));
    QVERIFY(_terminal->waitForFeedback());
    // The balance appears after the booking's feedback, so it is polled rather than read at once.
    QTRY_VERIFY(state().dayBalance().has_value());
    QVERIFY2(state().dayBalance()->startsWith(QStringLiteral("Heute 2:00 Std. gearbeitet — ")),
        qPrintable(*state().dayBalance()));
    auto *line = _terminal->page().findChild<DayBalanceLine *>(QStringLiteral("dayBalance"));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), *state().dayBalance());

    auto *timer = state().findChild<QTimer *>(QStringLiteral("dayBalanceTimer"));
    QCOMPARE(timer->interval(), 3000);
    // Instead of waiting three seconds, the timer is restarted with 1 ms; its timeout must clear
    // both the text and the line, while the booking's feedback stays.
    timer->start(1ms);
    QTRY_VERIFY(!state().dayBalance());
    QVERIFY(!line->isVisible());
    // The booking's message stays for its own time.
    QVERIFY(state().feedback().has_value());
}

void TestEmployeeFacts::factsOfTheEmployeeBeforeNeverReachTheNext()
{
    // The photo and the holiday check answer 600 ms late and the workday check says no workday, so
    // the first employee's photo and notice would arrive only after a second employee is on
    // screen.
    QVERIFY(_terminal->open(_terminal->baseSettings().withShowPhoto(true)));
    // Anna's photo and a notice about her day arrive only after she has gone.
    _terminal->server().script(QStringLiteral("UserGetPhoto"), SimScript::delayed(600ms).once());
    _terminal->server().script(QStringLiteral("WTWorktimemodelIsWorkday"),
        SimScript::answer(200, R"({"jsonrpc":"2.0","id":1,"result":false})").once());
    _terminal->server().script(
        QStringLiteral("WTWorkmodelCheckCanWorkOnHolidays"), SimScript::delayed(600ms).once());
    identify(4711);
    QVERIFY(_terminal->returnToNumberEntry());
    identify(1002);

    // Twice the 600 ms delay, leaving room for both late answers to arrive and be processed before
    // the second employee's screen is checked.
    QTest::qWait(1200);
    QCOMPARE(state().employee()->persnr(), 1002);
    QVERIFY(state().photoBytes().isEmpty());
    QVERIFY(!state().todayNote());
    QVERIFY(!_terminal->child("dayNotice")->isVisible());
}

void TestEmployeeFacts::noticeAndPhotoOfTheEmployeeShown()
{
    // With the workday check answered false, the no-workday note must appear next to the photo;
    // both are polled because they load after identification.
    QVERIFY(_terminal->open(_terminal->baseSettings().withShowPhoto(true)));
    _terminal->server().script(QStringLiteral("WTWorktimemodelIsWorkday"),
        SimScript::answer(200, R"({"jsonrpc":"2.0","id":1,"result":false})").once());
    identify(4711);
    QTRY_VERIFY(!state().photoBytes().isEmpty());
    QTRY_COMPARE(state().todayNote().value_or(QString()),
        QStringLiteral("Heute ist laut Arbeitszeitmodell kein Arbeitstag."));
    QVERIFY(_terminal->child("dayNotice")->isVisible());
}

void TestEmployeeFacts::controlsKeepTheirPlaceWhenBannersAndTextsChange()
{
    QVERIFY(_terminal->open(_terminal->baseSettings()));
    // The wait lets the first layout settle before the reference place of the key is taken.
    QTest::qWait(200);
    const QRect keyBefore = placeOf("numpadKey5");
    QVERIFY(keyBefore.isValid());
    // An error banner on the number entry.
    _terminal->typeAndEnter(QStringLiteral("4712"));
    // This number is expected to end in an error banner; on timeout the typed input is printed to
    // show what was entered.
    QVERIFY2(_terminal->waitForFeedback(), qPrintable(state().input()));
    QCOMPARE(placeOf("numpadKey5"), keyBefore);

    // Clearing first keeps the digits of the failed number out of the next identification.
    QTest::mouseClick(_terminal->child("numpadClear"), Qt::LeftButton);
    identify(4711);
    // After the notices that load with the employee.
    QTest::qWait(300);
    const QRect comeBefore = placeOf("punchCome");
    const QRect doneBefore = placeOf("doneButton");
    QVERIFY(comeBefore.isValid());
    // A long message with a detail under the buttons.
    state().session().setFeedback(TerminalFeedback(FeedbackKind::error,
        QStringLiteral("Der Server hat die Anfrage nicht beantwortet, die Buchung wird "
                       "gespeichert und später gesendet."),
        QStringLiteral("Zeitüberschreitung nach 15 Sekunden beim Aufruf WTPunchIn.")));
    // The wait lets the long message and its detail be laid out before the places are compared
    // again.
    QTest::qWait(100);
    QCOMPARE(placeOf("punchCome"), comeBefore);
    QCOMPARE(placeOf("doneButton"), doneBefore);
}

void TestEmployeeFacts::forgottenPunchOutIsClosedFromTheNotice()
{
    QVERIFY(_terminal->open(_terminal->baseSettings()));
    identify(4711);
    // The demo company's Anna forgot to punch out on one of the last days.
    QTRY_VERIFY(!state().openPairs().isEmpty());
    // Counted after the pairs have loaded, so the check after submitting can expect exactly one
    // pair fewer.
    const int open = int(state().openPairs().size());
    QWidget *correct = _terminal->child("openPunchNoticeCorrect");
    QTRY_VERIFY(correct->isVisible());
    QTest::mouseClick(correct, Qt::LeftButton);
    OpenPunchDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shown<OpenPunchDialog>()));
    // While the correction dialog is open the session's reset timer must be stopped, so the
    // session cannot end under the dialog.
    QVERIFY(!timerActive("resetTimer"));

    auto *time = dialog->findChild<QPushButton *>(QStringLiteral("openPunchTime"));
    QTest::mouseClick(time, Qt::LeftButton);
    TimePickerDialog *picker = nullptr;
    QTRY_VERIFY((picker = dialog->findChild<TimePickerDialog *>()) && picker->isVisible());
    auto *edit = picker->findChild<QTimeEdit *>(QStringLiteral("timePickerEdit"));
    QTest::keyClicks(edit, QStringLiteral("1630"));
    // A QPointer becomes null when its object is deleted, so waiting on it shows the picker was
    // deleted after Return, not merely hidden.
    const QPointer<TimePickerDialog> pickerOpen(picker);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!pickerOpen);
    QTest::mouseClick(
        dialog->findChild<QPushButton *>(QStringLiteral("openPunchSubmit")), Qt::LeftButton);

    QVERIFY(_terminal->waitForFeedback());
    QCOMPARE(state().feedback()->message(), QStringLiteral("Die Zeit wurde nachgetragen."));
    QCOMPARE(state().openPairs().size(), open - 1);
    QVERIFY(!state().correctingPair());
    // After a successful correction the reset timer runs again, and exactly one finalize request
    // must carry 16:30:00 in its body.
    QVERIFY(timerActive("resetTimer"));
    const auto finalized
        = _terminal->server().requestsFor(QStringLiteral("WTWorktimestampPairFinalizeTilltime"));
    QCOMPARE(finalized.size(), 1);
    QVERIFY2(finalized.first().body.contains("16:30:00"), finalized.first().body.constData());
}

void TestEmployeeFacts::sessionEndClosesThePresenceBoard()
{
    QVERIFY(_terminal->open(_terminal->baseSettings().withPresenceBoardEnabled(true)));
    identify(4711);
    QVERIFY(_terminal->tap("presenceBoardButton"));
    QTRY_VERIFY(shown<PresenceBoardDialog>());
    QCOMPARE(state().session().openPanels(), 1);
    // The reset below must close the board whether or not it has finished loading; waiting here
    // makes it close an idle board.
    QTRY_VERIFY(!state().loading().isLoading());

    // Ending the session must close the open board, bring the count of open panels back to zero
    // and forget the employee.
    state().resetSession();
    QTRY_VERIFY(!shown<PresenceBoardDialog>());
    QCOMPARE(state().session().openPanels(), 0);
    QVERIFY(!state().employee());
}

void TestEmployeeFacts::tabReachesTheBookingsFirst()
{
    QVERIFY(_terminal->open(_terminal->baseSettings()));
    identify(4711);
    // A come followed by identifying the same number again leaves the employee present, so leave
    // is the first booking button.
    QVERIFY(_terminal->tap("punchCome"));
    QVERIFY(_terminal->waitForFeedback());
    QVERIFY(_terminal->returnToNumberEntry());
    identify(4711);
    // Present at a workplace that can be changed, with a day to correct: the pill and the
    // notice's button can be focused too, but after the bookings.
    QTRY_VERIFY(state().canPickWorkplace() && !state().openPairs().isEmpty());
    // The short wait lets the focus chain settle after the pill and notice appear.
    QTest::qWait(100);
    QTest::keyClick(&_terminal->page(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("punchLeave"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("punchPause"));
}

void TestEmployeeFacts::furtherButtonsOpenTheirPanels_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("panel");
    QTest::newRow("week") << QStringLiteral("weekButton") << QStringLiteral("weekPanel");
    QTest::newRow("month") << QStringLiteral("monthButton") << QStringLiteral("monthPanel");
    QTest::newRow("account") << QStringLiteral("accountButton") << QStringLiteral("accountPanel");
}

void TestEmployeeFacts::furtherButtonsOpenTheirPanels()
{
    QFETCH(QString, button);
    QFETCH(QString, panel);
    QVERIFY(_terminal->open(_terminal->baseSettings()));
    identify(4711);
    // Each row taps one button and expects one panel frame holding the named panel, with the
    // session counting it as one open panel.
    QVERIFY(_terminal->tap(qPrintable(button)));
    TerminalPanelFrame *frame = nullptr;
    QTRY_VERIFY((frame = shown<TerminalPanelFrame>()));
    QVERIFY(frame->findChild<QWidget *>(panel));
    QCOMPARE(state().session().openPanels(), 1);
    // Nothing waits under the panel, so that the session can end over it.
    QVERIFY(!state().pendingButton());
    // Once the panel's loads are done, the session's end is due again.
    QTRY_VERIFY(!state().loading().isLoading() && timerActive("resetTimer"));

    // Ending the session over the open panel must close it and forget the employee, just as with
    // the presence board.
    state().resetSession();
    QTRY_VERIFY(!shown<TerminalPanelFrame>());
    QCOMPARE(state().session().openPanels(), 0);
    QVERIFY(!state().employee());
}

void TestEmployeeFacts::badServerInputLeavesTheTerminalUsable_data()
{
    // A failing, garbled or empty status blocks the account panel, while a failing
    // unaccounted-hours request still lets it open. Week opens on an empty pair list but not on an
    // error, and month opens even when its totals fail.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The panel that opens all the same, or none when the failure is shown as feedback.
    QTest::addColumn<QString>("panel");
    const QString status = QStringLiteral("WTGetUserStatus");
    const QString unaccounted = QStringLiteral("WTOvertimeAccountGetTotalHoursNotAccounted");
    const QString pairs = QStringLiteral("WTGetWorktimestampPairs");
    const QString totals = QStringLiteral("/api/worktimetotals");
    QTest::newRow("account: status garbage")
        << "accountButton" << status << 200 << QByteArray("<<<kein json") << QString();
    QTest::newRow("account: status an empty list")
        << "accountButton" << status << 200 << QByteArray(R"({"jsonrpc":"2.0","id":1,"result":[]})")
        << QString();
    QTest::newRow("account: status error")
        << "accountButton" << status << 500 << QByteArray("{}") << QString();
    QTest::newRow("account: unaccounted hours garbage")
        << "accountButton" << unaccounted << 200 << QByteArray("{\"result\": [1") << "accountPanel";
    QTest::newRow("account: unaccounted hours an empty list")
        << "accountButton" << unaccounted << 200
        << QByteArray(R"({"jsonrpc":"2.0","id":1,"result":[]})") << "accountPanel";
    QTest::newRow("account: unaccounted hours error")
        << "accountButton" << unaccounted << 500 << QByteArray("{}") << "accountPanel";
    QTest::newRow("week: pairs error")
        << "weekButton" << pairs << 500 << QByteArray("{}") << QString();
    QTest::newRow("week: pairs an empty list")
        << "weekButton" << pairs << 200 << QByteArray(R"({"jsonrpc":"2.0","id":1,"result":[]})")
        << "weekPanel";
    QTest::newRow("month: totals error")
        << "monthButton" << totals << 500 << QByteArray("{}") << "monthPanel";
}

void TestEmployeeFacts::badServerInputLeavesTheTerminalUsable()
{
    QFETCH(QString, button);
    QFETCH(QString, request);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, panel);
    QVERIFY(_terminal->open(_terminal->baseSettings()));
    identify(4711);
    // The identification's own loads and a short pause are over before the script is set, so the
    // scripted answer meets the button's request.
    QTRY_VERIFY(!state().loading().isLoading());
    QTest::qWait(200);
    // The script is cleared before the next session, so the final booking meets normal answers
    // again.
    _terminal->server().script(request, SimScript::answer(status, body));
    QVERIFY(_terminal->tap(qPrintable(button)));

    if (panel.isEmpty()) {
        QVERIFY(_terminal->waitForFeedback());
        QCOMPARE(state().feedback()->kind(), FeedbackKind::error);
        QVERIFY(!state().feedback()->message().isEmpty());
        // The raw body must not show up in the message the employee reads.
        QVERIFY2(!state().feedback()->message().contains(QStringLiteral("kein json")),
            qPrintable(state().feedback()->message()));
        QVERIFY(!shown<TerminalPanelFrame>());
    } else {
        TerminalPanelFrame *frame = nullptr;
        QTRY_VERIFY((frame = shown<TerminalPanelFrame>()));
        QVERIFY(frame->findChild<QWidget *>(panel));
        QTRY_VERIFY(!state().loading().isLoading());
        // The month panel reports a failed totals request with its own label inside the panel
        // instead of a feedback banner.
        if (panel == QLatin1String("monthPanel")) {
            auto *error = frame->findChild<QLabel *>(QStringLiteral("monthErrorLabel"));
            QTRY_VERIFY(error->isVisible());
            QVERIFY(!error->text().isEmpty());
        }
        // Escape closes the panel frame, and the test waits until no frame is visible any more.
        QTest::keyClick(frame, Qt::Key_Escape);
        QTRY_VERIFY(!shown<TerminalPanelFrame>());
    }

    // Still usable: the session ends, and the next one books.
    _terminal->server().clearScripts();
    // In both branches the session must still end and a new come must succeed, proving the bad
    // answer left no stuck state.
    QVERIFY(_terminal->returnToNumberEntry());
    identify(4711);
    QVERIFY(_terminal->tap("punchCome"));
    QVERIFY(_terminal->waitForFeedback());
    QCOMPARE(state().feedback()->kind(), FeedbackKind::success);
}

QTEST_MAIN(TestEmployeeFacts)
#include "tst_employee_facts.moc"
