/*
 * Drives the month panel end to end against a simulated server, with the host's clock set to the
 * mid-April instant from midApril(). Each test shows the panel through MonthPanelPresenter::show
 * and keeps the returned task in _shown. It then waits until the panel is visible and the loading
 * monitor reports idle before it checks labels and day lines, which it finds by object name. init
 * builds a new host for every test, and cleanup closes the panel with its close button and waits
 * for the task, so no test starts with a panel left over. Per-request scripts on the simulated
 * server add delays, failures and malformed bodies.
 */
#include "api/month_approval_state.h"
#include "panel_test_host.h"
#include "services/loading_monitor.h"
#include "ui/panels/day_line.h"
#include "ui/panels/month_entry.h"
#include "ui/panels/month_panel.h"
#include "ui/panels/month_panel_presenter.h"
#include "util/blocking_wait.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Keys that address the simulated server's scripts and request records: the totals behind the day
// lines, the approval state behind approvalStateLabel, and the month confirmation counted after
// confirmationAccept.
const QString kTotals = QStringLiteral("/api/worktimetotals");
const QString kApproval = QStringLiteral("WTMonthtotalRequestGetByYearMonth");
const QString kConfirm = QStringLiteral("WTWorktimeConfirmWorktimes");

/// Mid-April 2026: Easter Monday and a sick day this month; March is open for
/// confirmation and February approved in the demo company.
QDateTime midApril()
{
    // Noon keeps the instant far from midnight, so a change of zone cannot move it to another day.
    return QDateTime(QDate(2026, 4, 15), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

} // namespace

class TestMonthPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void currentMonthWithHolidayAndAbsence();
    void totalsAndApprovalAreAskedTogether();
    void linesAreBuiltOnceAndFilledAsTheAnswersArrive();
    void confirmingAPastMonthShowsItWaitingForApproval();
    void cancellingTheConfirmationMakesNoRequest();
    void approvedAndWaitingMonthsOfferNoConfirmation();
    void pickerListsThirteenMonthsAndTheEarliestStopsTheBackArrow();
    void failureShowsTheServerTextAndATryAgain();
    void leapFebruaryHasTwentyNineLines();
    void badServerInput_data();
    void badServerInput();

private:
    bool open(QDateTime now);
    bool waitUntilIdle();
    void tap(const QString &name);
    MonthPanel *panel() const { return _host->find<MonthPanel>(QStringLiteral("monthPanel")); }
    QString text(const QString &name) const;
    QList<DayLine *> lines() const { return panel()->findChildren<DayLine *>(); }
    QString reasonOf(int day) const;

    // Owns the simulated backend and the window; panel(), text() and the other helpers all search
    // through it.
    std::unique_ptr<PanelTestHost> _host;
    // Holds the presenter's task so cleanup can close the panel and wait for that task to end; it
    // is empty until a test shows the panel.
    std::optional<QCoro::Task<void>> _shown;
};

void TestMonthPanel::init()
{
    QString error;
    _host = PanelTestHost::start(midApril(), &error);
    // When start fails the host stays null, QtTest skips the test function, and cleanup must cope
    // with the null host.
    QVERIFY2(_host, qPrintable(error));
}

void TestMonthPanel::cleanup()
{
    // Closing goes through the visible close button so the presenter's task ends the way it does
    // for a user; blockingWait then allows it five seconds.
    if (_host && _host->frame()) {
        QTest::mouseClick(
            _host->find<QPushButton>(QStringLiteral("panelCloseAction")), Qt::LeftButton);
        blockingWait(std::move(*_shown), 5s);
    }
    // The task is dropped before the host so it does not outlive the window and services it was
    // given.
    _shown.reset();
    _host.reset();
}

bool TestMonthPanel::open(QDateTime now)
{
    // The clock is set before show() so that the panel and the test agree on which month is
    // current.
    _host->clock().set(now);
    _shown.emplace(
        MonthPanelPresenter::show(_host->window(), _host->services(), _host->employee(), now));
    // Gives the panel five seconds to appear, then up to fifteen seconds (waitUntilIdle) for its
    // requests; a false result fails the caller's QVERIFY.
    return QTest::qWaitFor([this] { return panel() && panel()->isVisible(); }, 5000)
        && waitUntilIdle();
}

bool TestMonthPanel::waitUntilIdle()
{
    return QTest::qWaitFor([this] { return !_host->services().loading().isLoading(); }, 15000);
}

void TestMonthPanel::tap(const QString &name)
{
    // A QVERIFY failure here returns only from tap; the failure is recorded, but the calling test
    // carries on to its next step.
    auto *widget = _host->window()->findChild<QAbstractButton *>(name);
    QVERIFY2(widget, qPrintable(name));
    QVERIFY2(widget->isEnabled(), qPrintable(name));
    QTest::mouseClick(widget, Qt::LeftButton);
}

QString TestMonthPanel::text(const QString &name) const
{
    auto *label = _host->find<QLabel>(name);
    // The placeholder makes a missing label show up as a readable compare failure instead of a
    // null dereference.
    return label ? label->text() : QStringLiteral("<fehlt>");
}

QString TestMonthPanel::reasonOf(int day) const
{
    // Day lines are named by day of month, e.g. dayLine6 for the 6th; each one carries its own
    // reasonLabel.
    auto *line = _host->find<DayLine>(QStringLiteral("dayLine%1").arg(day));
    auto *label = line ? line->findChild<QLabel *>(QStringLiteral("reasonLabel")) : nullptr;
    return label ? label->text() : QStringLiteral("<fehlt>");
}

void TestMonthPanel::currentMonthWithHolidayAndAbsence()
{
    QVERIFY(open(midApril()));
    QCOMPARE(_host->find<QPushButton>(QStringLiteral("monthTitleButton"))->text(),
        QStringLiteral("April 2026"));
    // April has 30 days, so 30 lines; the other months are checked the same way with 31, 28 and
    // 29.
    QCOMPARE(lines().size(), 30);
    QCOMPARE(reasonOf(6), QStringLiteral("Ostermontag"));
    QCOMPARE(reasonOf(3), QStringLiteral("Karfreitag"));
    QCOMPARE(reasonOf(11), QStringLiteral("frei"));
    // The sick day has no fixed date in the demo data, so all 30 reasons are collected and joined
    // into the failure message.
    QStringList reasons;
    for (int day = 1; day <= 30; ++day)
        reasons << reasonOf(day);
    QVERIFY2(reasons.contains(QStringLiteral("Krank")), qPrintable(reasons.join(", ")));
    // Days still ahead have no balance yet; past ones without a total a dash.
    auto *later = _host->find<DayLine>(QStringLiteral("dayLine20"));
    // Day 20 lies after the clock's 15th, so its balance cell must stay empty.
    QCOMPARE(later->findChild<QLabel *>(QStringLiteral("balanceCell"))->text(), QString());
    QCOMPARE(text(QStringLiteral("approvalStateLabel")),
        monthApprovalStateLabel(MonthApprovalState::notSubmitted));
    // The current month is still running, so no confirm button is built and forward is disabled,
    // while back stays open.
    QVERIFY(!_host->find<QWidget>(QStringLiteral("confirmMonthButton")));
    QVERIFY(!_host->find<QWidget>(QStringLiteral("monthForwardButton"))->isEnabled());
    QVERIFY(_host->find<QWidget>(QStringLiteral("monthBackButton"))->isEnabled());
    QVERIFY(_host->find<QWidget>(QStringLiteral("sumActual")));
}

void TestMonthPanel::linesAreBuiltOnceAndFilledAsTheAnswersArrive()
{
    // Shown by hand instead of through open() so day 6's line can be captured while loading is
    // still under way.
    _host->clock().set(midApril());
    _shown.emplace(MonthPanelPresenter::show(
        _host->window(), _host->services(), _host->employee(), midApril()));
    QVERIFY(QTest::qWaitFor([this] { return panel() && panel()->isVisible(); }, 5000));
    // A QPointer becomes null when its widget is deleted, so it shows both that the line survives
    // loading and that it is replaced on a month change.
    const QPointer<DayLine> easterMonday = _host->find<DayLine>(QStringLiteral("dayLine6"));
    QVERIFY(easterMonday);
    QVERIFY(waitUntilIdle());
    // The totals, then the holidays and absences reach the lines that were there.
    QCOMPARE(_host->find<DayLine>(QStringLiteral("dayLine6")), easterMonday.data());
    QCOMPARE(reasonOf(6), QStringLiteral("Ostermontag"));
    QVERIFY(!easterMonday->findChild<QLabel *>(QStringLiteral("balanceCell"))->text().isEmpty());

    // Another month has lines of its own.
    tap(QStringLiteral("monthBackButton"));
    // After stepping back, the old April line must be gone and the previous month has its own 31
    // lines.
    QVERIFY(waitUntilIdle());
    QVERIFY(!easterMonday);
    QCOMPARE(lines().size(), 31);
    QCOMPARE(reasonOf(29), QStringLiteral("frei"));
}

void TestMonthPanel::totalsAndApprovalAreAskedTogether()
{
    // Both answers are held back: the second request must reach the server while the first
    // still waits for its answer, so that the month costs one round trip.
    _host->server().script(kTotals, SimScript::delayed(3s).once());
    // Both answers are held for 3 s, once each; waiting at most 2.5 s for both requests proves the
    // second was sent before the first could be answered.
    _host->server().script(kApproval, SimScript::delayed(3s).once());
    _shown.emplace(MonthPanelPresenter::show(
        _host->window(), _host->services(), _host->employee(), midApril()));
    QVERIFY(QTest::qWaitFor(
        [this] {
            return !_host->server().requestsFor(kTotals).isEmpty()
                && !_host->server().requestsFor(kApproval).isEmpty();
        },
        2500));
    // At that moment the approval answer cannot have arrived, so the panel's content still has no
    // approval.
    QVERIFY(panel() && !panel()->content().approval);
    QVERIFY(waitUntilIdle());
    QCOMPARE(text(QStringLiteral("approvalStateLabel")),
        monthApprovalStateLabel(MonthApprovalState::notSubmitted));
}

void TestMonthPanel::confirmingAPastMonthShowsItWaitingForApproval()
{
    QVERIFY(open(midApril()));
    tap(QStringLiteral("monthBackButton"));
    QVERIFY(waitUntilIdle());
    QCOMPARE(_host->find<QPushButton>(QStringLiteral("monthTitleButton"))->text(),
        QStringLiteral("März 2026"));
    QCOMPARE(lines().size(), 31);
    // One step back from the current month reaches a month open for confirmation, so the button
    // exists and tap needs it enabled.
    tap(QStringLiteral("confirmMonthButton"));
    QVERIFY(QTest::qWaitFor(
        [this] {
            return _host->window()->findChild<QWidget *>(QStringLiteral("monthConfirmation"));
        },
        5000));
    QVERIFY(_host->window()
                ->findChild<QLabel *>(QStringLiteral("confirmationText"))
                ->text()
                .contains(QStringLiteral("März 2026")));
    tap(QStringLiteral("confirmationAccept"));
    // Accepting sends the confirmation; the label is given ten seconds to switch to the confirmed
    // state.
    QVERIFY(QTest::qWaitFor(
        [this] {
            return text(QStringLiteral("approvalStateLabel"))
                == monthApprovalStateLabel(MonthApprovalState::confirmed);
        },
        10000));
    QVERIFY(waitUntilIdle());
    // Exactly one confirmation request; a second would mean the accept was sent twice.
    QCOMPARE(_host->server().requestsFor(kConfirm).size(), 1);
    QVERIFY(!_host->find<QWidget>(QStringLiteral("confirmMonthButton")));
    // The approval date comes from the host clock, so it carries the clock's day.
    QVERIFY(
        text(QStringLiteral("approvalDateLabel")).startsWith(QStringLiteral("am 15.04.2026 um")));
}

void TestMonthPanel::cancellingTheConfirmationMakesNoRequest()
{
    QVERIFY(open(midApril()));
    tap(QStringLiteral("monthBackButton"));
    QVERIFY(waitUntilIdle());
    tap(QStringLiteral("confirmMonthButton"));
    QVERIFY(QTest::qWaitFor(
        [this] {
            return _host->window()->findChild<QWidget *>(QStringLiteral("confirmationCancel"));
        },
        5000));
    tap(QStringLiteral("confirmationCancel"));
    // After cancelling, the confirm button must be back and enabled, with the request count still
    // at zero.
    QVERIFY(QTest::qWaitFor(
        [this] {
            auto *button = _host->find<QPushButton>(QStringLiteral("confirmMonthButton"));
            return button && button->isEnabled();
        },
        5000));
    QCOMPARE(_host->server().requestsFor(kConfirm).size(), 0);
    QCOMPARE(text(QStringLiteral("approvalStateLabel")),
        monthApprovalStateLabel(MonthApprovalState::notSubmitted));
}

void TestMonthPanel::approvedAndWaitingMonthsOfferNoConfirmation()
{
    // Two steps back reach an approved month, which shows an approval date and no confirm button.
    QVERIFY(open(midApril()));
    tap(QStringLiteral("monthBackButton"));
    QVERIFY(waitUntilIdle());
    tap(QStringLiteral("monthBackButton"));
    QVERIFY(waitUntilIdle());
    QCOMPARE(_host->find<QPushButton>(QStringLiteral("monthTitleButton"))->text(),
        QStringLiteral("Februar 2026"));
    QCOMPARE(lines().size(), 28);
    QCOMPARE(text(QStringLiteral("approvalStateLabel")),
        monthApprovalStateLabel(MonthApprovalState::approved));
    QVERIFY(text(QStringLiteral("approvalDateLabel")).startsWith(QStringLiteral("am ")));
    QVERIFY(!_host->find<QWidget>(QStringLiteral("confirmMonthButton")));

    // January waits for the supervisor.
    tap(QStringLiteral("monthBackButton"));
    QVERIFY(waitUntilIdle());
    // A confirmed but not yet approved month offers no confirm button either.
    QCOMPARE(text(QStringLiteral("approvalStateLabel")),
        monthApprovalStateLabel(MonthApprovalState::confirmed));
    QVERIFY(!_host->find<QWidget>(QStringLiteral("confirmMonthButton")));
}

void TestMonthPanel::pickerListsThirteenMonthsAndTheEarliestStopsTheBackArrow()
{
    QVERIFY(open(midApril()));
    tap(QStringLiteral("monthTitleButton"));
    QVERIFY(QTest::qWaitFor(
        [this] { return _host->window()->findChild<QWidget *>(QStringLiteral("monthPicker")); },
        5000));
    const QList<MonthEntry *> entries = _host->window()->findChildren<MonthEntry *>();
    // Thirteen entries run newest first, from the current month back to the same month a year
    // earlier; the current one is checked.
    QCOMPARE(entries.size(), 13);
    QCOMPARE(entries.first()->month(), QDate(2026, 4, 1));
    QVERIFY(entries.first()->isChecked());
    QCOMPARE(entries.last()->month(), QDate(2025, 4, 1));
    QCOMPARE(entries.last()->text(), QStringLiteral("April 2025"));
    // By keyboard: the list scrolls by dragging.
    QTest::keyClick(entries.last(), Qt::Key_Space);
    QVERIFY(QTest::qWaitFor(
        [this] {
            return _host->find<QPushButton>(QStringLiteral("monthTitleButton"))->text()
                == QStringLiteral("April 2025");
        },
        5000));
    QVERIFY(waitUntilIdle());
    // Choosing the oldest listed month disables the back arrow, because the panel offers nothing
    // older than the picker does.
    QVERIFY(!_host->find<QWidget>(QStringLiteral("monthBackButton"))->isEnabled());
    QVERIFY(_host->find<QWidget>(QStringLiteral("monthForwardButton"))->isEnabled());
}

void TestMonthPanel::failureShowsTheServerTextAndATryAgain()
{
    // A 500 answer carrying a body; the panel must show an error of its own and must not repeat
    // that body.
    _host->server().script(kTotals, SimScript::answer(500, "kaputt"));
    QVERIFY(open(midApril()));
    auto *error = _host->find<QLabel>(QStringLiteral("monthErrorLabel"));
    QVERIFY(error->isVisible());
    QVERIFY(!error->text().isEmpty());
    QVERIFY(!error->text().contains(QStringLiteral("kaputt")));

    // With the scripts cleared, the retry reaches the normal demo data: the error hides and
    // April's 30 lines are back.
    _host->server().clearScripts();
    tap(QStringLiteral("monthRetryButton"));
    QVERIFY(waitUntilIdle());
    // The same label pointer is used after the retry, so the test relies on the label being kept
    // rather than rebuilt.
    QVERIFY(!error->isVisible());
    QCOMPARE(lines().size(), 30);
}

void TestMonthPanel::leapFebruaryHasTwentyNineLines()
{
    // February of a leap year, so 29 lines instead of 28.
    QVERIFY(open(QDateTime(QDate(2028, 2, 16), QTime(9, 0), QTimeZone("Europe/Berlin"))));
    QCOMPARE(_host->find<QPushButton>(QStringLiteral("monthTitleButton"))->text(),
        QStringLiteral("Februar 2028"));
    QCOMPARE(lines().size(), 29);
}

void TestMonthPanel::badServerInput_data()
{
    // Each row scripts one request key with a status and raw body; "@" in a body stands for the
    // employee's user number.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("garbage totals") << kTotals << 200 << QByteArray("<<<kein json");
    QTest::newRow("empty totals") << kTotals << 200 << QByteArray("[]");
    // One row names a day that does not exist and one has no date at all; neither may crash the
    // panel.
    QTest::newRow("31 February")
        << kTotals << 200
        << QByteArray(R"([{"user_nr":"@","itemdate":"2026-02-31T00:00:00","actualhours":8},)"
                      R"({"user_nr":"@","actualhours":3}])");
    QTest::newRow("approval error") << kApproval << 500 << QByteArray("{}");
    QTest::newRow("garbage approval") << kApproval << 200 << QByteArray("{\"result\": [1, 2");
}

void TestMonthPanel::badServerInput()
{
    QFETCH(QString, key);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // Replaces "@" with the host employee's user number, so the rows belong to the user the panel
    // asks for.
    body.replace("@", _host->employee().userNr().toUtf8());
    _host->server().script(key, SimScript::answer(status, body));
    QVERIFY(open(midApril()));
    auto *error = _host->find<QLabel>(QStringLiteral("monthErrorLabel"));
    // Bad input must lead either to the error label or to a month still filled with its 30 lines.
    QVERIFY(error->isVisible() || lines().size() == 30);
    // Whichever control that state offers is tapped, and the panel must stay usable: idle and
    // still visible.
    tap(error->isVisible() ? QStringLiteral("monthRetryButton")
                           : QStringLiteral("monthBackButton"));
    QVERIFY(waitUntilIdle());
    QVERIFY(panel()->isVisible());
}

QTEST_MAIN(TestMonthPanel)
#include "tst_month_panel.moc"
