/*
 * Tests the employee screen and its parts: the PunchOptions derived from presence codes, the
 * enabled state and subtitles of the come, leave and pause buttons, busy states while a booking
 * runs, the further buttons and how they fill their rows, OpenPunchNotice texts, the static
 * button-height calculation, Avatar's fallback to initials, buttons that stay in place when
 * notices arrive, and scrolling by dragging. initTestCase applies the light TerminalTheme to the
 * application once, so every test lays out under the same style.
 */
#include "ui/theme/terminal_theme.h"
#include "ui/views/action_button.h"
#include "ui/views/avatar.h"
#include "ui/views/employee_view.h"
#include "ui/views/open_punch_notice.h"
#include "ui/views/punch_options.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <utility>

namespace {

// Builds a status holding only a presence code and a fixed text, so data rows differ in the code
// alone.
UserStatus statusIn(int presenceCode)
{
    return UserStatus::fromJson(QJsonObject{ { QStringLiteral("presencestate"), presenceCode },
        { QStringLiteral("presencestatetext"), QStringLiteral("Text") } });
}

// First and last name give the initials "AM" that the avatar test expects.
Employee anna()
{
    return Employee::fromJson(QJsonObject{ { QStringLiteral("user_nr"), QStringLiteral("{A}") },
        { QStringLiteral("firstname"), QStringLiteral("Anna") },
        { QStringLiteral("lastname"), QStringLiteral("Müller") },
        { QStringLiteral("persnr"), 4711 } });
}

} // namespace

class TestEmployeeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void optionsFollowThePresenceState_data();
    void optionsFollowThePresenceState();
    void buttonsShowWhatIsPossible_data();
    void buttonsShowWhatIsPossible();
    void runningBookingDisablesEverything();
    void tapsReachTheSignals();
    void furtherButtonsFollowWhatIsOfferedAndFillTheirRows();
    void openPunchNoticeNamesWhatIsMissing_data();
    void openPunchNoticeNamesWhatIsMissing();
    void buttonHeightsFitTheArea_data();
    void buttonHeightsFitTheArea();
    void avatarFallsBackToInitials();
    void lateNoticesLeaveTheButtonsInPlace_data();
    void lateNoticesLeaveTheButtonsInPlace();
    void buttonAreaScrollsByDragging();

private:
    // Returns null when no ActionButton has that object name.
    ActionButton *button(EmployeeView &view, const char *name)
    {
        return view.findChild<ActionButton *>(QLatin1String(name));
    }
};

void TestEmployeeView::initTestCase()
{
    TerminalTheme::build(AppTheme::light).applyTo(*qApp);
}

void TestEmployeeView::optionsFollowThePresenceState_data()
{
    // expected lists canCome, canLeave, canPause and onBreak, in that order.
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<bool>>("expected");
    QTest::newRow("present") << 1 << QList<bool>{ false, true, true, false };
    QTest::newRow("absent") << 2 << QList<bool>{ true, false, false, false };
    QTest::newRow("on break") << 3 << QList<bool>{ false, true, true, true };
    // An unknown code allows come, leave and pause, and onBreak is false.
    QTest::newRow("unknown code") << 9 << QList<bool>{ true, true, true, false };
}

void TestEmployeeView::optionsFollowThePresenceState()
{
    QFETCH(int, code);
    QFETCH(QList<bool>, expected);
    const PunchOptions options = PunchOptions::forStatus(statusIn(code));
    QCOMPARE((QList<bool>{
                 options.canCome(), options.canLeave(), options.canPause(), options.onBreak() }),
        expected);
    // A missing status gives the same options as presence code 0.
    QCOMPARE(PunchOptions::forStatus(std::nullopt), PunchOptions::forStatus(statusIn(0)));
}

void TestEmployeeView::buttonsShowWhatIsPossible_data()
{
    // Both lists follow the order come, leave, pause.
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<QStringList>("subtitles");
    QTest::newRow("absent") << 2 << QList<bool>{ true, false, false }
                            << QStringList{ QString(), QStringLiteral("nicht eingestempelt"),
                                   QStringLiteral("nicht eingestempelt") };
    // Present: come is disabled with a reason given, leave has no subtitle and pause offers to
    // begin.
    QTest::newRow("present") << 1 << QList<bool>{ false, true, true }
                             << QStringList{ QStringLiteral("bereits eingestempelt"), QString(),
                                    QStringLiteral("beginnen") };
    // On break, only the pause subtitle differs from the present row.
    QTest::newRow("on break") << 3 << QList<bool>{ false, true, true }
                              << QStringList{ QStringLiteral("bereits eingestempelt"), QString(),
                                     QStringLiteral("beenden") };
    // Code 0 enables all three buttons and shows no reason.
    QTest::newRow("unknown") << 0 << QList<bool>{ true, true, true }
                             << QStringList{ QString(), QString(), QStringLiteral("beginnen") };
}

void TestEmployeeView::buttonsShowWhatIsPossible()
{
    QFETCH(int, code);
    QFETCH(QList<bool>, enabled);
    QFETCH(QStringList, subtitles);
    EmployeeView view;
    view.setEmployee(anna(), {}, {});
    view.setStatus(statusIn(code), {});
    const QList<ActionButton *> buttons
        = { button(view, "punchCome"), button(view, "punchLeave"), button(view, "punchPause") };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(buttons.at(i)->isEnabled(), enabled.at(i));
        QCOMPARE(buttons.at(i)->subtitle(), subtitles.at(i));
    }
}

void TestEmployeeView::runningBookingDisablesEverything()
{
    EmployeeView view;
    view.setEmployee(anna(), {}, {});
    view.setStatus(statusIn(2), {});
    // A pending come disables all four buttons but marks only come as busy.
    view.setPending(TerminalButton::come);
    for (const char *name : { "punchCome", "punchLeave", "punchPause", "doneButton" }) {
        QVERIFY2(!button(view, name)->isEnabled(), name);
    }
    QVERIFY(button(view, "punchCome")->isBusy());
    QVERIFY(!button(view, "punchLeave")->isBusy());
    QVERIFY(!button(view, "doneButton")->isBusy());
}

void TestEmployeeView::furtherButtonsFollowWhatIsOfferedAndFillTheirRows()
{
    using Further = EmployeeView::Further;
    EmployeeView view;
    view.resize(1000, 760);
    view.setEmployee(anna(), {}, {});
    view.setStatus(statusIn(1), {});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy further(&view, &EmployeeView::furtherRequested);

    // "Fertig" alone takes its whole row instead of a quarter of it.
    QVERIFY(!button(view, "weekButton")->isVisible());
    QWidget *done = button(view, "doneButton");
    // QTRY waits for the layout to settle; done alone spans its parent's full width.
    QTRY_COMPARE(done->width(), done->parentWidget()->width());

    view.setFurther({ Further::account, Further::week, Further::month, Further::pastEntry,
        Further::presenceBoard });
    for (const char *name : { "accountButton", "weekButton", "monthButton", "pastEntryButton",
             "presenceBoardButton", "doneButton" }) {
        QTRY_VERIFY2(button(view, name)->isVisible(), name);
    }
    // Four in the first row, the last two share the second one.
    QTRY_COMPARE(button(view, "presenceBoardButton")->width(), button(view, "doneButton")->width());
    // Done shares its row with one other button while a first-row button shares with three, so
    // done is about twice as wide; 3/2 leaves room for spacing.
    QVERIFY(button(view, "doneButton")->width() > button(view, "accountButton")->width() * 3 / 2);

    // A button taken away and offered again is the same one, still working.
    view.setFurther({ Further::month });
    QTRY_VERIFY(!button(view, "weekButton")->isVisible());
    view.setFurther({ Further::week, Further::month });
    QTRY_VERIFY(button(view, "weekButton")->isVisible());
    // A click on the re-offered week button emits furtherRequested carrying Further::week.
    QTest::mouseClick(button(view, "weekButton"), Qt::LeftButton);
    QCOMPARE(further.size(), 1);
    QCOMPARE(further.first().first().value<Further>(), Further::week);

    // A pending week marks only week as busy and disables month without marking it busy.
    view.setPending(TerminalButton::week);
    QVERIFY(button(view, "weekButton")->isBusy());
    QVERIFY(!button(view, "monthButton")->isEnabled());
    QVERIFY(!button(view, "monthButton")->isBusy());
}

void TestEmployeeView::openPunchNoticeNamesWhatIsMissing_data()
{
    QTest::addColumn<QList<QJsonObject>>("pairs");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    const QJsonObject work{ { QStringLiteral("worktimestamp_pair_nr"), QStringLiteral("{P1}") },
        { QStringLiteral("itemdate"), QStringLiteral("2026-03-09T00:00:00") },
        { QStringLiteral("fromtime"), QStringLiteral("2026-03-09T07:45:00") },
        { QStringLiteral("stampmode"), 0 } };
    // pause differs from work only in stampmode 1; undated and noStart each drop one field of
    // work.
    QJsonObject pause = work;
    pause.insert(QStringLiteral("stampmode"), 1);
    QJsonObject undated = work;
    undated.remove(QStringLiteral("itemdate"));
    QJsonObject noStart = work;
    noStart.remove(QStringLiteral("fromtime"));
    QTest::newRow("punch-out") << QList<QJsonObject>{ work } << QStringLiteral("Ausstempeln fehlt")
                               << QStringLiteral("Montag, 09.03.2026, eingestempelt um 07:45 Uhr");
    QTest::newRow("end of break") << QList<QJsonObject>{ pause }
                                  << QStringLiteral("Pausenende fehlt")
                                  << QStringLiteral("Montag, 09.03.2026, Pause ab 07:45 Uhr");
    // With several pairs, the title counts them and the line describes the first one.
    QTest::newRow("three") << QList<QJsonObject>{ work, pause, work }
                           << QStringLiteral("3 unvollständige Buchungen")
                           << QStringLiteral("Montag, 09.03.2026, eingestempelt um 07:45 Uhr");
    // Without itemdate no day can be named, so a general sentence is shown instead.
    QTest::newRow("no day") << QList<QJsonObject>{ undated } << QStringLiteral("Ausstempeln fehlt")
                            << QStringLiteral("Eine Buchung wurde nie beendet.");
    // A missing fromtime shows "?" in place of the time.
    QTest::newRow("no start") << QList<QJsonObject>{ noStart }
                              << QStringLiteral("Ausstempeln fehlt")
                              << QStringLiteral("Montag, 09.03.2026, eingestempelt um ? Uhr");
}

void TestEmployeeView::openPunchNoticeNamesWhatIsMissing()
{
    QFETCH(QList<QJsonObject>, pairs);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QList<WorktimestampPair> open;
    for (const QJsonObject &pair : pairs)
        open.append(WorktimestampPair::fromJson(pair));
    OpenPunchNotice notice;
    notice.setPairs(open, false);
    QCOMPARE(notice.findChild<QLabel *>(QStringLiteral("openPunchNoticeTitle"))->text(), title);
    QCOMPARE(notice.findChild<QLabel *>(QStringLiteral("openPunchNoticeLine"))->text(), line);
    QStringList corrected;
    connect(&notice, &OpenPunchNotice::correctRequested, this,
        [&corrected](const WorktimestampPair &pair) { corrected.append(pair.pairNr()); });
    notice.show();
    QTest::mouseClick(
        notice.findChild<QWidget *>(QStringLiteral("openPunchNoticeCorrect")), Qt::LeftButton);
    // The click on the correct button emits correctRequested once, with the first pair.
    QCOMPARE(corrected, QStringList{ open.first().pairNr() });
}

void TestEmployeeView::tapsReachTheSignals()
{
    EmployeeView view;
    view.resize(1000, 700);
    view.setEmployee(anna(), {}, {});
    view.setStatus(statusIn(1), {});
    view.show();
    QSignalSpy punches(&view, &EmployeeView::punchRequested);
    QSignalSpy done(&view, &EmployeeView::doneRequested);
    // Come is disabled for code 1, so its click emits nothing; only the leave click reaches
    // punchRequested.
    QTest::mouseClick(button(view, "punchCome"), Qt::LeftButton);
    QTest::mouseClick(button(view, "punchLeave"), Qt::LeftButton);
    QTest::mouseClick(button(view, "doneButton"), Qt::LeftButton);
    QCOMPARE(punches.size(), 1);
    QCOMPARE(punches.first().first().value<PunchAction>(), PunchAction::leave);
    QCOMPARE(done.size(), 1);
}

void TestEmployeeView::buttonHeightsFitTheArea_data()
{
    QTest::addColumn<double>("available");
    QTest::addColumn<bool>("narrow");
    // booking and further are the expected button heights; scrolls says whether the area has to
    // scroll.
    QTest::addColumn<double>("booking");
    QTest::addColumn<double>("further");
    QTest::addColumn<bool>("scrolls");
    // With 600 px available, both keep their full heights of 132 and 116.
    QTest::newRow("plenty") << 600.0 << false << 132.0 << 116.0 << false;
    // One row of each: T = 16, k = (200 - 16) / 248.
    QTest::newRow("scaled") << 200.0 << false << 132 * (184.0 / 248) << 116 * (184.0 / 248)
                            << false;
    // 80 px is too little: the heights stop at 56 and 48 and the area scrolls.
    QTest::newRow("too small") << 80.0 << false << 56.0 << 48.0 << true;
    // Narrow: two booking rows, T = 32, k = (300 - 32) / (264 + 96).
    QTest::newRow("narrow") << 300.0 << true << 132 * (268.0 / 360) << 96 * (268.0 / 360) << false;
}

void TestEmployeeView::buttonHeightsFitTheArea()
{
    QFETCH(double, available);
    QFETCH(bool, narrow);
    QFETCH(double, booking);
    QFETCH(double, further);
    QFETCH(bool, scrolls);
    const auto heights = EmployeeView::buttonHeightsFor(available, 1, narrow, false);
    // QCOMPARE on doubles compares fuzzily, so the scaled products need not match bit for bit.
    QCOMPARE(heights.booking, booking);
    QCOMPARE(heights.further, further);
    QCOMPARE(heights.scrolls, scrolls);
}

void TestEmployeeView::avatarFallsBackToInitials()
{
    Avatar avatar;
    // Bytes that are no image leave the avatar showing initials from first and last name.
    avatar.setEmployee(anna(), {}, QByteArray("not an image"), false);
    QVERIFY(!avatar.showsPhoto());
    QCOMPARE(avatar.initials(), QStringLiteral("AM"));
    const Employee nameless = Employee::fromJson(QJsonObject{});
    // An employee without names and a path to no file give "?".
    avatar.setEmployee(nameless, QStringLiteral("/nonexistent.png"), {}, false);
    QCOMPARE(avatar.initials(), QStringLiteral("?"));
}

void TestEmployeeView::lateNoticesLeaveTheButtonsInPlace_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1000, 760);
    // 700 px is below the 760 px width from which the first two notices sit side by side.
    QTest::newRow("narrow") << QSize(700, 560);
}

void TestEmployeeView::lateNoticesLeaveTheButtonsInPlace()
{
    QFETCH(QSize, size);
    using Further = EmployeeView::Further;
    EmployeeView view;
    view.resize(size);
    view.setEmployee(anna(), {}, {});
    view.setStatus(statusIn(1), {});
    view.setFurther({ Further::week, Further::month, Further::pastEntry });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Button rectangles in view coordinates, compared before and after each notice.
    const QStringList names = { "punchCome", "punchLeave", "punchPause", "weekButton",
        "pastEntryButton", "doneButton" };
    const auto places = [&] {
        QList<QRect> rects;
        for (const QString &name : names) {
            QWidget *widget = view.findChild<QWidget *>(name);
            // Mapping the null point gives the widget's top-left corner in the view's coordinates.
            rects.append(QRect(widget->mapTo(&view, QPoint()), widget->size()));
        }
        return rects;
    };
    // The first look waits until the layout has settled: on a busy machine its passes come
    // late, and a look taken in between would blame the notices for the move.
    QList<QRect> before = places();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::qWait(50);
            const QList<QRect> now = places();
            // std::exchange stores the new look and returns the old one, so the check passes once
            // two looks taken 50 ms apart agree.
            return std::exchange(before, now) == now;
        }(),
        5000);

    // Today's note, a forgotten punch-out and the workplace switch arrive one after the other.
    view.setTodayNote(QStringLiteral("Heute ist laut Arbeitszeitmodell kein Arbeitstag."));
    // 50 ms lets queued layout passes run before positions are compared.
    QTest::qWait(50);
    QCOMPARE(places(), before);
    const QJsonObject open{ { QStringLiteral("worktimestamp_pair_nr"), QStringLiteral("{P1}") },
        { QStringLiteral("itemdate"), QStringLiteral("2026-03-09T00:00:00") },
        { QStringLiteral("fromtime"), QStringLiteral("2026-03-09T07:45:00") } };
    view.setOpenPairs({ WorktimestampPair::fromJson(open) }, false);
    QTest::qWait(50);
    QCOMPARE(places(), before);
    const QList<Workplace> workplaces = {
        Workplace::fromJson(QJsonObject{ { QStringLiteral("workplace_nr"), QStringLiteral("{W1}") },
            { QStringLiteral("workplacename"), QStringLiteral("Backstube") } }),
        Workplace::fromJson(QJsonObject{ { QStringLiteral("workplace_nr"), QStringLiteral("{W2}") },
            { QStringLiteral("workplacename"), QStringLiteral("Verkaufstheke") } })
    };
    // The current workplace passed is neither of the two listed.
    view.setWorkplaceSwitch(true, workplaces, QStringLiteral("{W9}"), false);
    QTest::qWait(50);
    QCOMPARE(places(), before);

    // The notices are there to be seen, the first two side by side where there is room.
    auto *note = view.findChild<QWidget *>(QStringLiteral("dayNotice"));
    auto *punch = view.findChild<QWidget *>(QStringLiteral("openPunchNotice"));
    QVERIFY(note->isVisible() && punch->isVisible());
    QVERIFY(!note->visibleRegion().isEmpty());
    const QWidget *come = view.findChild<QWidget *>(QStringLiteral("punchCome"));
    // The note sits more than 20 px above the come button.
    QVERIFY(note->mapTo(&view, QPoint()).y() + 20 < come->mapTo(&view, QPoint()).y());
    // An equal top edge means side by side, which is expected only at a width of 760 px or more.
    QCOMPARE(
        note->mapTo(&view, QPoint()).y() == punch->mapTo(&view, QPoint()).y(), size.width() >= 760);

    // Gone again: the buttons still stay.
    view.setTodayNote(std::nullopt);
    view.setOpenPairs({}, false);
    view.setWorkplaceSwitch(false, {}, {}, false);
    QTest::qWait(50);
    QCOMPARE(places(), before);
}

void TestEmployeeView::buttonAreaScrollsByDragging()
{
    using Further = EmployeeView::Further;
    EmployeeView view;
    // At this size the test expects the button area to overflow, giving the scroll bar a range.
    view.resize(700, 510);
    view.setEmployee(anna(), {}, {});
    view.setStatus(statusIn(1), {});
    view.setFurther({ Further::account, Further::week, Further::month, Further::pastEntry,
        Further::presenceBoard });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *area = view.findChild<QScrollArea *>(QStringLiteral("employeeButtons"));
    // The QScroller on the viewport is what turns a drag into scrolling.
    QVERIFY(QScroller::hasScroller(area->viewport()));
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);

    // A finger that drags upwards from a button scrolls the buttons instead of tapping it.
    QSignalSpy punches(&view, &EmployeeView::punchRequested);
    QWidget *viewport = area->viewport();
    QWindow *window = viewport->window()->windowHandle();
    // The press starts 20 px above the viewport's bottom edge.
    QPoint at(viewport->width() / 2, viewport->height() - 20);
    // Events go to the window handle at the point mapped from viewport into window coordinates.
    QTest::mousePress(window, Qt::LeftButton, {}, viewport->mapTo(viewport->window(), at));
    // The scroller moves the content on its own frame ticks and takes the times of the
    // moves from the clock, so the moves come at a finger's pace with the event loop
    // running between them. Moves sent all at once leave only the speed at the release
    // to scroll, and a stalled machine makes that speed too slow to scroll at all.
    for (int step = 0; step < 12; ++step) {
        // 12 steps of 20 px drag 240 px upwards, one step every 16 ms.
        at.ry() -= 20;
        QTest::mouseMove(window, viewport->mapTo(viewport->window(), at), 16);
        QTest::qWait(16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, viewport->mapTo(viewport->window(), at), 16);
    // The content has scrolled, and the press that began over a button produced no punch.
    QTRY_VERIFY(area->verticalScrollBar()->value() > 0);
    QCOMPARE(punches.size(), 0);
}

QTEST_MAIN(TestEmployeeView)
#include "tst_employee_view.moc"
