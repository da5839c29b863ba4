/*
 * Exercises the small screen widgets under the dark theme: the header status badges, the logo
 * fallback, the logout countdown, the dimmed screen's wandering clock, the feedback banner and the
 * clock's long press. Most cases drive a widget through its setter and read back getters, tool
 * tips or children found by object name. The long-press case relies on real waits in the event
 * loop.
 */
#include "ui/terminal_feedback.h"
#include "ui/theme/terminal_theme.h"
#include "ui/widgets/clock_column.h"
#include "ui/widgets/dimmed_screen.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/feedback_banner.h"
#include "ui/widgets/logout_timer.h"
#include "ui/widgets/status_badge.h"
#include "ui/widgets/terminal_logo.h"
#include "ui/widgets/terminal_status_badges.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

class TestScreenWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void badgesForQueueAndClock();
    void missingCustomLogoShowsTheBuiltInOne();
    void countdownRingAndColour_data();
    void countdownRingAndColour();
    void dimmedClockVisitsNinePlaces();
    void bannerCutsLongDetails();
    void bannerKeepsItsCloseIconWhileTheColourStays();
    void onlyALongPressOnTheClockCounts();
};

void TestScreenWidgets::initTestCase()
{
    TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
}

void TestScreenWidgets::badgesForQueueAndClock()
{
    QWidget header;
    // The badges are owned by header, which is shown so that isVisible reflects the badges' own
    // choice. With no queue and no clock skew they hide.
    auto &badges = *new TerminalStatusBadges(&header);
    header.show();
    badges.setState(0, std::nullopt, false);
    QVERIFY(!badges.isVisible());

    // Badges follow each state: a queue count makes only the queue badge, while a zero count with
    // a skew makes only the clock badge.
    badges.setState(3, std::nullopt, false);
    auto *queue = badges.findChild<StatusBadge *>(QStringLiteral("queueBadge"));
    QVERIFY(queue);
    QCOMPARE(queue->label(), QStringLiteral("3"));
    QCOMPARE(queue->toolTip(), QStringLiteral("3 Buchung(en) warten auf den Server"));
    QVERIFY(!badges.findChild<StatusBadge *>(QStringLiteral("clockBadge")));

    // -90 seconds is reported as 1 minute in the tool tip, so the skew is shown as a whole-minute
    // amount without its sign.
    badges.setState(0, -90s, false);
    QVERIFY(!badges.findChild<StatusBadge *>(QStringLiteral("queueBadge")));
    auto *clock = badges.findChild<StatusBadge *>(QStringLiteral("clockBadge"));
    QVERIFY(clock);
    QVERIFY(clock->toolTip().startsWith(
        QStringLiteral("Die Uhr dieses Geräts weicht um 1 Minuten von der Serverzeit ab.")));
}

void TestScreenWidgets::missingCustomLogoShowsTheBuiltInOne()
{
    TerminalLogo logo;
    // A path that does not exist falls back to the built-in logo. The same flag given to
    // builtInLogo names the on-dark file.
    logo.setLogo(QStringLiteral("/nonexistent/logo.png"), 44, true);
    QVERIFY(logo.showsBuiltIn());
    QCOMPARE(
        TerminalLogo::builtInLogo(true), QStringLiteral(":/assets/images/logo/quavel_on_dark.svg"));
    QVERIFY(!QPixmap(TerminalLogo::builtInLogo(false)).isNull());
}

void TestScreenWidgets::countdownRingAndColour_data()
{
    QTest::addColumn<int>("remainingMs");
    QTest::addColumn<int>("fullMs");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("urgent");
    // seconds truncates, so 10900 ms gives 10, not 11. fraction is remaining over full and stays
    // at 0 when overdue. It is also 0 when the full time is zero, rather than dividing by it.
    // Urgent holds at 10 seconds and below in these rows, even at 6 of 6 with a full ring.
    QTest::newRow("session start") << 30000 << 30000 << 30 << 1.0 << false;
    QTest::newRow("ten left") << 10900 << 30000 << 10 << 10900.0 / 30000 << true;
    QTest::newRow("after a booking") << 6000 << 6000 << 6 << 1.0 << true;
    QTest::newRow("overdue") << -500 << 6000 << 0 << 0.0 << true;
    QTest::newRow("no full time") << 500 << 0 << 0 << 0.0 << true;
}

void TestScreenWidgets::countdownRingAndColour()
{
    QFETCH(int, remainingMs);
    QFETCH(int, fullMs);
    QFETCH(int, seconds);
    QFETCH(double, fraction);
    QFETCH(bool, urgent);
    LogoutTimer timer;
    timer.setTimes(std::chrono::milliseconds(remainingMs), std::chrono::milliseconds(fullMs));
    QCOMPARE(timer.seconds(), seconds);
    QCOMPARE(timer.fraction(), fraction);
    QCOMPARE(timer.isUrgent(), urgent);
    // The accessible name repeats the shown seconds, so a screen reader hears the same number the
    // ring shows.
    QCOMPARE(timer.accessibleName(),
        QStringLiteral("Automatische Abmeldung in %1 Sekunden").arg(seconds));
}

void TestScreenWidgets::dimmedClockVisitsNinePlaces()
{
    DimmedScreen screen;
    // positionIndex starts at 0 and each advance moves one place on, wrapping after the ninth.
    // Nine advances therefore visit 1 to 8 and return to 0.
    QCOMPARE(DimmedScreen::positions().size(), 9);
    QList<int> visited;
    for (int minute = 0; minute < 9; ++minute) {
        screen.advancePosition();
        visited.append(screen.positionIndex());
    }
    QCOMPARE(visited, (QList<int>{ 1, 2, 3, 4, 5, 6, 7, 8, 0 }));
    QSignalSpy wake(&screen, &DimmedScreen::wakeRequested);
    screen.resize(800, 600);
    screen.show();
    // A click anywhere on the dimmed screen asks to wake exactly once.
    QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(wake.size(), 1);
}

void TestScreenWidgets::bannerCutsLongDetails()
{
    FeedbackBanner banner;
    // A window of 600 logical pixels is not a phone: six lines of detail.
    banner.resize(900, 600);
    QStringList lines;
    for (int i = 1; i <= 10; ++i) {
        lines.append(QStringLiteral("Zeile %1").arg(i));
    }
    banner.setFeedback(TerminalFeedback(
        FeedbackKind::error, QStringLiteral("Fehler"), lines.join(QLatin1Char('\n'))));
    banner.show();
    auto *detail = banner.findChild<ElidedLabel *>(QStringLiteral("feedbackDetail"));
    // visibleLines is asked for the same 600 as the window height. Ten lines are cut to six, and
    // the last one is marked with an ellipsis.
    const QStringList shown = detail->visibleLines(600);
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown.first(), QStringLiteral("Zeile 1"));
    QVERIFY(shown.last().endsWith(QStringLiteral("…")));
    QCOMPARE(banner.findChild<QWidget *>(QStringLiteral("feedbackClose"))->toolTip(),
        QStringLiteral("Meldung schließen"));
}

void TestScreenWidgets::bannerKeepsItsCloseIconWhileTheColourStays()
{
    // Each new icon adds pixmaps to the shared pixmap cache, so a session per booking must
    // not make one every time.
    FeedbackBanner banner;
    auto *close = banner.findChild<QToolButton *>(QStringLiteral("feedbackClose"));
    banner.setFeedback(TerminalFeedback(FeedbackKind::success, QStringLiteral("Kommt gebucht")));
    // A new QIcon gets a new cacheKey, so an equal key shows the icon was reused for a banner of
    // the same kind.
    const qint64 first = close->icon().cacheKey();
    banner.setFeedback(TerminalFeedback(FeedbackKind::success, QStringLiteral("Geht gebucht")));
    QCOMPARE(close->icon().cacheKey(), first);
    // A different kind changes the colour, so a new icon is expected.
    banner.setFeedback(TerminalFeedback(FeedbackKind::error, QStringLiteral("Fehler")));
    QVERIFY(close->icon().cacheKey() != first);
}

void TestScreenWidgets::onlyALongPressOnTheClockCounts()
{
    ClockColumn clock;
    clock.setTime(QDateTime(QDate(2026, 3, 3), QTime(7, 58, 9)), false);
    clock.show();
    QSignalSpy longPress(&clock, &ClockColumn::longPressed);
    // A click releases long before the press time. Waiting the press time plus 100 ms shows that
    // no late signal fires.
    QTest::mouseClick(&clock, Qt::LeftButton);
    QTest::qWait(int(ClockColumn::longPressTime.count()) + 100);
    QCOMPARE(longPress.size(), 0);
    // A held press must emit longPressed before release. The release afterwards leaves the mouse
    // state clean.
    QTest::mousePress(&clock, Qt::LeftButton);
    QVERIFY(longPress.wait(2000));
    QTest::mouseRelease(&clock, Qt::LeftButton);
}

QTEST_MAIN(TestScreenWidgets)
#include "tst_screen_widgets.moc"
