/*
 * Tests the week panel with the terminal clock fixed at a Wednesday noon in Berlin: loading the
 * current week through WeekPanelPresenter, paging back and forth, holiday and free-day labels, the
 * narrow layout, dropping stale answers, recalculating the day totals, and handling server errors
 * and malformed answers. Each test gets a fresh PanelTestHost in init. open() sets the clock,
 * loads the current week, shows the panel and waits until the shared loading monitor is idle; the
 * show task is kept in _shown so cleanup can click the panel's close action and wait for it.
 * Server answers are scripted per request key before the action that triggers them.
 */
#include "api/qv_exception.h"
#include "panel_test_host.h"
#include "punch_test_support.h"
#include "services/loading_monitor.h"
#include "services/time_account.h"
#include "ui/panels/week_panel.h"
#include "ui/panels/week_panel_presenter.h"
#include "ui/panels/week_table.h"
#include "util/blocking_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Keys the simulated server files requests under: totals by REST path, pairs and recalculation by
// RPC name.
const QString kTotals = QStringLiteral("/api/worktimetotals");
const QString kPairs = QStringLiteral("WTGetWorktimestampPairs");
const QString kRecalculate = QStringLiteral("WTWorktimeTotalCalculateAndAdd");

/// Wednesday after Easter 2026: Monday is Ostermontag; two weeks back the clocks went
/// forward (Sunday, 29 March).
QDateTime afterEaster()
{
    // A fixed zone, so week bounds and the clock change are computed as in Berlin whatever the
    // machine's zone.
    return QDateTime(QDate(2026, 4, 8), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

QString rowLabel(PanelTestHost &host, QDate day, const QString &cell)
{
    // Rows are named dayRow plus the ISO date; a missing row or label yields a marker text instead
    // of a crash, so QCOMPARE prints a readable mismatch.
    auto *row = host.find<QWidget>(QStringLiteral("dayRow%1").arg(day.toString(Qt::ISODate)));
    auto *label = row ? row->findChild<QLabel *>(cell) : nullptr;
    return label ? label->text() : QStringLiteral("<keine Zeile>");
}

} // namespace

class TestWeekPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void currentWeekWithHolidayFreeDaysAndTwoWeeksBack();
    void pairsAndTotalsAreAskedTogether();
    void tableIsBuiltForTheWidthItIsShownAt_data();
    void tableIsBuiltForTheWidthItIsShownAt();
    void lateAnswerOfAnOlderStepIsDropped();
    void recalculationAsksEveryDayAndReloadsTheTotals();
    void failedStepShowsTheServerText();
    void badServerInput_data();
    void badServerInput();

private:
    /// Opens the week panel of `now` as the terminal screen does; false when it did not open.
    bool open(QDateTime now);
    // True when the loading monitor went idle within ten seconds.
    bool waitUntilIdle();
    WeekPanel *panel() const { return _host->find<WeekPanel>(QStringLiteral("weekPanel")); }

    std::unique_ptr<PanelTestHost> _host;
    // Holds the panel's show task from opening until cleanup; empty when the test never showed the
    // panel.
    std::optional<QCoro::Task<void>> _shown;
};

void TestWeekPanel::init()
{
    QString error;
    _host = PanelTestHost::start(afterEaster(), &error);
    QVERIFY2(_host, qPrintable(error));
}

void TestWeekPanel::cleanup()
{
    // Only when a panel frame is up: close it by its action and wait at most five seconds for the
    // show task.
    if (_host && _host->frame()) {
        QTest::mouseClick(
            _host->find<QPushButton>(QStringLiteral("panelCloseAction")), Qt::LeftButton);
        blockingWait(std::move(*_shown), 5s);
    }
    // The task is dropped before the host it runs against.
    _shown.reset();
    _host.reset();
}

bool TestWeekPanel::open(QDateTime now)
{
    // The clock is set first, so loadCurrent and the panel work from the same now.
    _host->clock().set(now);
    const WeekContent week
        = blockingWait(WeekPanelPresenter::loadCurrent(_host->services(), _host->employee(), now));
    // The preloaded week is passed in, as the terminal screen does; the returned task runs until
    // the panel closes.
    _shown.emplace(WeekPanelPresenter::show(
        _host->window(), _host->services(), _host->employee(), now, week, {}));
    // Waits up to five seconds for the panel, then for the monitor, because the panel can still
    // fetch data after it is shown.
    return QTest::qWaitFor([this] { return panel() && panel()->isVisible(); }, 5000)
        && waitUntilIdle();
}

bool TestWeekPanel::waitUntilIdle()
{
    return QTest::qWaitFor([this] { return !_host->services().loading().isLoading(); }, 10000);
}

void TestWeekPanel::currentWeekWithHolidayFreeDaysAndTwoWeeksBack()
{
    QVERIFY(open(afterEaster()));
    auto *range = _host->find<QLabel>(QStringLiteral("weekRangeLabel"));
    auto *back = _host->find<QToolButton>(QStringLiteral("weekBackButton"));
    auto *forward = _host->find<QToolButton>(QStringLiteral("weekForwardButton"));
    // Monday to Sunday of the current week.
    QCOMPARE(range->text(), QStringLiteral("06.04.2026 – 12.04.2026"));
    QCOMPARE(_host->find<QWidget>(QStringLiteral("panelTitleLabel"))->property("text").toString(),
        QStringLiteral("Stempelungen dieser Woche"));
    // Back is enabled and forward disabled while the current week is shown.
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());

    QCOMPARE(rowLabel(*_host, QDate(2026, 4, 6), QStringLiteral("reasonLabel")),
        QStringLiteral("Ostermontag"));
    QCOMPARE(rowLabel(*_host, QDate(2026, 4, 11), QStringLiteral("reasonLabel")),
        QStringLiteral("frei"));
    // The Saturday is free from the calendar alone: nobody asks the server about it.
    for (const SimRequest &request :
        _host->server().requestsFor(QStringLiteral("WTWorktimemodelIsWorkday")))
        QVERIFY(!request.body.contains("2026-04-11"));
    // A working day has an actual-hours cell.
    QVERIFY(!rowLabel(*_host, QDate(2026, 4, 7), QStringLiteral("actualCell")).isEmpty());
    const QList<QLabel *> figures = _host->find<QWidget>(QStringLiteral("figureStrip"))
                                        ->findChildren<QLabel *>(QStringLiteral("figureLabel"));
    // The figure strip shows three figures, the balance last.
    QCOMPARE(figures.size(), 3);
    QCOMPARE(figures.at(2)->text(), QStringLiteral("Saldo"));

    // One week back loads the previous week and its Good Friday label.
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(waitUntilIdle());
    QCOMPARE(range->text(), QStringLiteral("30.03.2026 – 05.04.2026"));
    QCOMPARE(rowLabel(*_host, QDate(2026, 4, 3), QStringLiteral("reasonLabel")),
        QStringLiteral("Karfreitag"));

    // The week in which the clocks go forward is still Monday to Sunday.
    QTest::mouseClick(back, Qt::LeftButton);
    // Two weeks back reaches the week of the clock change.
    QVERIFY(waitUntilIdle());
    QCOMPARE(range->text(), QStringLiteral("23.03.2026 – 29.03.2026"));
    // content().monday shows the data moved, not just the label.
    QCOMPARE(panel()->content().monday, QDate(2026, 3, 23));
    QVERIFY(_host->find<QWidget>(QStringLiteral("dayRow2026-03-29")));
    QVERIFY(!_host->find<QWidget>(QStringLiteral("dayRow2026-03-30")));
    // No total spills into the next week, although this week is an hour short.
    for (const QDate &day : panel()->content().totals.keys())
        QVERIFY2(day >= QDate(2026, 3, 23) && day <= QDate(2026, 3, 29),
            qPrintable(day.toString(Qt::ISODate)));
    // Two weeks back is the limit: back is disabled, forward enabled.
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());

    // Forward returns one week.
    QTest::mouseClick(forward, Qt::LeftButton);
    QVERIFY(waitUntilIdle());
    QCOMPARE(range->text(), QStringLiteral("30.03.2026 – 05.04.2026"));
}

void TestWeekPanel::pairsAndTotalsAreAskedTogether()
{
    // Both answers are held back: the second request must reach the server while the first
    // still waits for its answer, so that the week costs one round trip.
    _host->server().script(kPairs, SimScript::delayed(3s).once());
    _host->server().script(kTotals, SimScript::delayed(3s).once());
    QCoro::Task<WeekContent> week
        = WeekPanelPresenter::loadCurrent(_host->services(), _host->employee(), afterEaster());
    // Polls for both requests within 2.5 s, less than the 3 s delay, so both were sent before
    // either answer came back.
    QVERIFY(QTest::qWaitFor(
        [this] {
            return !_host->server().requestsFor(kPairs).isEmpty()
                && !_host->server().requestsFor(kTotals).isEmpty();
        },
        2500));
    // The load is still pending, so both requests were in flight together.
    QVERIFY(!week.isReady());
    // It still completes with the current week.
    QCOMPARE(blockingWait(std::move(week), 10s).monday, QDate(2026, 4, 6));
}

void TestWeekPanel::tableIsBuiltForTheWidthItIsShownAt_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("narrow");
    // 1280 pixels gives the wide layout, 600 the narrow one.
    QTest::newRow("wide") << 1280 << false;
    QTest::newRow("narrow") << 600 << true;
}

void TestWeekPanel::tableIsBuiltForTheWidthItIsShownAt()
{
    QFETCH(int, windowWidth);
    QFETCH(bool, narrow);
    // Resized before the panel is shown, so the layout is chosen for this width.
    _host->window()->resize(windowWidth, 860);
    const QDateTime now = afterEaster();
    const WeekContent week
        = blockingWait(WeekPanelPresenter::loadCurrent(_host->services(), _host->employee(), now));
    _shown.emplace(WeekPanelPresenter::show(
        _host->window(), _host->services(), _host->employee(), now, week, {}));
    QVERIFY(QTest::qWaitFor([this] { return panel() && panel()->isVisible(); }, 5000));
    // A QPointer turns null if its widget is deleted, which shows below whether the table or the
    // Saturday row was rebuilt.
    const QPointer<WeekTable> table = panel()->findChild<WeekTable *>();
    const QPointer<QWidget> saturday = _host->find<QWidget>(QStringLiteral("dayRow2026-04-11"));
    QVERIFY(waitUntilIdle());
    QCOMPARE(panel()->isNarrow(), narrow);
    QStringList header;
    for (const QLabel *cell :
        _host->find<QWidget>(QStringLiteral("weekHeaderRow"))->findChildren<QLabel *>())
        header.append(cell->text());
    // The narrow layout drops the Pause column.
    QCOMPARE(header.contains(QStringLiteral("Pause")), !narrow);
    // Holiday labels appear in both layouts.
    QCOMPARE(rowLabel(*_host, QDate(2026, 4, 6), QStringLiteral("reasonLabel")),
        QStringLiteral("Ostermontag"));
    if (narrow)
        return;
    // Neither the size it gets while it is shown nor the holidays arriving later build the
    // table again; a day whose details did not change keeps its row.
    QVERIFY(table);
    QCOMPARE(panel()->findChild<WeekTable *>(), table.data());
    QVERIFY(saturday);
    QCOMPARE(_host->find<QWidget>(QStringLiteral("dayRow2026-04-11")), saturday.data());
}

void TestWeekPanel::lateAnswerOfAnOlderStepIsDropped()
{
    QVERIFY(open(afterEaster()));
    // Only the next totals answer is delayed 600 ms, so the step back stays pending.
    _host->server().script(kTotals, SimScript::delayed(600ms).once());
    // Emitting the signal steps without a button click; the range label changes at once, before
    // the data arrives.
    Q_EMIT panel()->stepRequested(-1);
    QCOMPARE(_host->find<QLabel>(QStringLiteral("weekRangeLabel"))->text(),
        QStringLiteral("30.03.2026 – 05.04.2026"));
    // A second tap before the first week arrived.
    Q_EMIT panel()->stepRequested(1);
    // The second step returns to the current week; the extra 700 ms lets the delayed answer of the
    // older step arrive, and the checks show it was ignored.
    QVERIFY(waitUntilIdle());
    QTest::qWait(700);
    QCOMPARE(panel()->content().monday, QDate(2026, 4, 6));
    QCOMPARE(_host->find<QLabel>(QStringLiteral("weekRangeLabel"))->text(),
        QStringLiteral("06.04.2026 – 12.04.2026"));
    QVERIFY(_host->find<QWidget>(QStringLiteral("dayRow2026-04-06")));
    QVERIFY(!_host->find<QWidget>(QStringLiteral("dayRow2026-03-30")));
}

void TestWeekPanel::recalculationAsksEveryDayAndReloadsTheTotals()
{
    QVERIFY(open(afterEaster()));
    // Cleared so the counts below cover only the recalculation.
    _host->server().clearRequests();
    auto *button = _host->find<QPushButton>(QStringLiteral("recalculateButton"));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Tagessummen neu berechnen"));
    // By keyboard: the button lies in the area that scrolls by dragging.
    QTest::keyClick(button, Qt::Key_Space);
    // While the run lasts, the button shows a progress text.
    QCOMPARE(_host->find<QPushButton>(QStringLiteral("recalculateButton"))->text(),
        QStringLiteral("Wird neu berechnet …"));
    // The button becomes enabled again when the run has finished.
    QVERIFY(QTest::qWaitFor(
        [this] {
            auto *again = _host->find<QPushButton>(QStringLiteral("recalculateButton"));
            return again && again->isEnabled();
        },
        10000));
    const QList<SimRequest> days = _host->server().requestsFor(kRecalculate);
    // One request per day, Monday first and Sunday last, then a single totals reload.
    QCOMPARE(days.size(), 7);
    QVERIFY(days.first().body.contains("2026-04-06"));
    QVERIFY(days.last().body.contains("2026-04-12"));
    QCOMPARE(_host->server().requestsFor(kTotals).size(), 1);
    QVERIFY(!_host->find<QLabel>(QStringLiteral("weekErrorLabel"))->isVisible());
}

void TestWeekPanel::failedStepShowsTheServerText()
{
    QVERIFY(open(afterEaster()));
    // Without once, every totals request fails with status 500 until clearScripts.
    _host->server().script(kTotals, SimScript::answer(500, "kaputt"));
    QString expected;
    try {
        // The same call the step makes, used to learn the message text the panel should show.
        blockingWait(_host->services().timeAccount().weekTotals(
            _host->employee().userNr(), QDate(2026, 3, 30)));
    } catch (const QvException &failure) {
        expected = failure.message();
    }
    QVERIFY(!expected.isEmpty());

    QTest::mouseClick(_host->find<QToolButton>(QStringLiteral("weekBackButton")), Qt::LeftButton);
    QVERIFY(waitUntilIdle());
    auto *error = _host->find<QLabel>(QStringLiteral("weekErrorLabel"));
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), expected);
    // The title moved on; the table keeps the week it had.
    QCOMPARE(_host->find<QLabel>(QStringLiteral("weekRangeLabel"))->text(),
        QStringLiteral("30.03.2026 – 05.04.2026"));
    // The current week's rows are still shown.
    QVERIFY(_host->find<QWidget>(QStringLiteral("dayRow2026-04-06"))->isVisible());

    // With the scripts cleared, stepping back again succeeds and hides the error.
    _host->server().clearScripts();
    QTest::mouseClick(_host->find<QToolButton>(QStringLiteral("weekBackButton")), Qt::LeftButton);
    QVERIFY(waitUntilIdle());
    QVERIFY(!error->isVisible());
    // This second step lands two weeks back.
    QVERIFY(_host->find<QWidget>(QStringLiteral("dayRow2026-03-23")));
}

void TestWeekPanel::badServerInput_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Malformed answers for either request: an unparsable body, an empty list, an error status, a
    // total without a date or with an impossible one, a pair lacking its end, and truncated JSON.
    QTest::newRow("garbage totals") << kTotals << 200 << QByteArray("<<<kein json");
    QTest::newRow("empty totals") << kTotals << 200 << QByteArray("[]");
    QTest::newRow("totals error") << kTotals << 500 << QByteArray("{}");
    QTest::newRow("total without date")
        << kTotals << 200 << QByteArray(R"([{"user_nr":"@","actualhours":8,"targethours":8}])");
    QTest::newRow("31 February")
        << kTotals << 200
        << QByteArray(R"([{"user_nr":"@","itemdate":"2026-02-31T00:00:00","actualhours":8}])");
    QTest::newRow("pair without end")
        << kPairs << 200
        << PunchTestSupport::rpcResult(QJsonArray{ QJsonObject{ { "user_nr", "@" },
               { "itemdate", "2026-04-07T00:00:00" }, { "fromtime", "2026-04-07T08:00:00" },
               { "worktimestamp_pair_nr", "{00000000-0000-4000-8000-000000000001}" } } });
    QTest::newRow("garbage pairs") << kPairs << 200 << QByteArray("{\"result\": 17");
}

void TestWeekPanel::badServerInput()
{
    QFETCH(QString, key);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // An @ in a body stands for the employee's user number, filled in so the row belongs to the
    // test employee.
    body.replace("@", _host->employee().userNr().toUtf8());
    _host->server().script(key, SimScript::answer(status, body));
    const QDateTime now = afterEaster();
    std::optional<WeekContent> week;
    // Either the load rejects the answer with a message or it yields a week the panel can show;
    // both outcomes pass.
    try {
        week = blockingWait(
            WeekPanelPresenter::loadCurrent(_host->services(), _host->employee(), now));
    } catch (const QvException &failure) {
        // The screen's guard shows this text; the panel does not open.
        QVERIFY(!failure.message().isEmpty());
        return;
    }
    _shown.emplace(WeekPanelPresenter::show(
        _host->window(), _host->services(), _host->employee(), now, *week, {}));
    QVERIFY(QTest::qWaitFor([this] { return panel() && panel()->isVisible(); }, 5000));
    QVERIFY(waitUntilIdle());
    // Stepping back requests again under the same script, and the panel must stay open.
    QTest::mouseClick(_host->find<QToolButton>(QStringLiteral("weekBackButton")), Qt::LeftButton);
    QVERIFY(waitUntilIdle());
    QVERIFY(panel()->isVisible());
}

QTEST_MAIN(TestWeekPanel)
#include "tst_week_panel.moc"
