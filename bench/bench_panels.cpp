// "Woche" and "Monat": from the tap to the painted week or month panel with its data,
// driven through the panels' entry points against the stand-in in a process of its own, at
// 0 ms and 20 ms latency. Counters give the requests until the panel is painted and until
// its holidays and absences have arrived, the round trips that lay one after another before
// the paint, the most requests under way at once and the goal for that latency:
// 1.2 × round trips × latency + 50 ms. The exchanges of the last run are listed on standard
// error.

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "config/memory_secure_store.h"
#include "config/settings_controller.h"
#include "config/settings_store.h"
#include "event_wait.h"
#include "paint_watch.h"
#include "punch_test_support.h"
#include "round_trip_log.h"
#include "services/loading_monitor.h"
#include "services/punch_service.h"
#include "services/terminal_services.h"
#include "sim_server_process.h"
#include "ui/panels/month_panel.h"
#include "ui/panels/month_panel_presenter.h"
#include "ui/panels/week_panel.h"
#include "ui/panels/week_panel_presenter.h"
#include "ui/theme/terminal_theme.h"
#include "util/blocking_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

QDateTime benchNow()
{
    return QDateTime(QDate(2026, 4, 15), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

/// The terminal's services against a stand-in of its own with that latency, a shown window
/// and employee 4711 identified (which also logs the service account in).
struct PanelBench
{
    std::unique_ptr<SimServerProcess> sim;
    std::unique_ptr<SettingsController> settings;
    std::unique_ptr<TerminalServices> services;
    std::unique_ptr<QWidget> window;
    std::optional<Employee> employee;

    bool start(benchmark::State &state, int latencyMs)
    {
        QString error;
        sim = std::make_unique<SimServerProcess>(
            SimServerProcess::Options{ .latencyMs = latencyMs });
        if (!sim->start(benchNow(), &error)) {
            state.SkipWithError(qPrintable(error));
            return false;
        }
        settings = std::make_unique<SettingsController>(
            SettingsStore(std::make_shared<MemorySecureStore>()),
            TerminalSettings()
                .withBaseUrl(sim->baseUrl())
                .withServiceUser(QStringLiteral("terminal"))
                .withServicePassword(PunchTestSupport::servicePassword())
                .withTimezone(QStringLiteral("Europe/Berlin")));
        TerminalServices::Options options;
        options.clock = Clock([] { return benchNow(); });
        services = std::make_unique<TerminalServices>(*settings, options);
        try {
            employee = blockingWait(services->punch().identifyByStaffNumber(4711));
        } catch (const QvException &failure) {
            state.SkipWithError(qPrintable(failure.text()));
            return false;
        }
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    /// Waits until nothing loads any more, then closes the frame and waits for `shown`.
    bool finish(QCoro::Task<void> shown)
    {
        if (!waitForEvents([this] { return !services->loading().isLoading(); }, 30000))
            return false;
        auto *close = window->findChild<QAbstractButton *>(QStringLiteral("panelCloseAction"));
        if (!close)
            return false;
        close->click();
        blockingWait(std::move(shown), 5s);
        // The frame deletes itself on the next turn; the next iteration must not find it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window->findChild<QWidget *>(QStringLiteral("terminalPanelFrame"));
    }
};

QCoro::Task<void> openWeek(PanelBench *bench)
{
    const WeekContent week
        = co_await WeekPanelPresenter::loadCurrent(*bench->services, *bench->employee, benchNow());
    co_await WeekPanelPresenter::show(
        bench->window.get(), *bench->services, *bench->employee, benchNow(), week, {});
}

/// Runs the event loop until `ready` holds, calls `onReady`, and runs it on until the widget
/// of that name has been painted since; false on timeout.
template <typename Panel, typename Ready>
bool waitForPaintedPanel(
    QWidget *window, const QString &name, Ready ready, const std::function<void()> &onReady)
{
    Panel *panel = nullptr;
    const bool found = waitForEvents(
        [&] {
            panel = window->findChild<Panel *>(name);
            return panel && ready(*panel);
        },
        30000);
    if (!found)
        return false;
    onReady();
    PaintWatch watch(panel);
    return watch.wait(10000);
}

QCoro::Task<void> openMonth(PanelBench *bench)
{
    return MonthPanelPresenter::show(
        bench->window.get(), *bench->services, *bench->employee, benchNow());
}

/// Opens the panel with `open` in every iteration and times it until `ready` and painted.
template <typename Panel, typename Ready>
void tapToPaintedPanel(benchmark::State &state, QCoro::Task<void> (*open)(PanelBench *),
    const QString &name, Ready ready)
{
    PanelBench bench;
    if (!bench.start(state, int(state.range(0))))
        return;
    RoundTripLog exchanges(&bench.services->api());
    int painted = 0;
    int complete = 0;
    int roundTrips = 0;
    int inFlight = 0;
    QString chain;
    QStringList arrived;
    for (auto _ : state) {
        const int before = bench.sim->requestCount();
        exchanges.clear();
        QElapsedTimer timer;
        timer.start();
        QCoro::Task<void> shown = open(&bench);
        // The round trips that the content waited for: those ended when it is there.
        const bool ok = waitForPaintedPanel<Panel>(bench.window.get(), name, ready, [&] {
            roundTrips = exchanges.roundTrips();
            chain = exchanges.describe();
        });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        painted = bench.sim->requestCount() - before;
        if (!ok || !bench.finish(std::move(shown))) {
            state.SkipWithError(qPrintable(name + QStringLiteral(" erscheint nicht.")));
            return;
        }
        complete = bench.sim->requestCount() - before;
        inFlight = exchanges.mostInFlight();
        arrived = bench.sim->requestLines(before);
    }
    state.counters["requests_painted"] = painted;
    state.counters["requests_complete"] = complete;
    state.counters["round_trips_painted"] = roundTrips;
    state.counters["most_in_flight"] = inFlight;
    state.counters["goal_ms"] = 1.2 * roundTrips * double(state.range(0)) + 50;
    std::fprintf(stderr, "%s at %d ms, shown after:\n%s  arrived at the stand-in:\n    %s\n",
        qPrintable(name), int(state.range(0)), qPrintable(chain),
        qPrintable(arrived.join(QStringLiteral("\n    "))));
}

void weekTapToPaintedPanel(benchmark::State &state)
{
    tapToPaintedPanel<WeekPanel>(state, openWeek, QStringLiteral("weekPanel"),
        [](const WeekPanel &panel) { return panel.isVisible(); });
}
BENCHMARK(weekTapToPaintedPanel)
    ->Arg(0)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void monthTapToPaintedPanel(benchmark::State &state)
{
    tapToPaintedPanel<MonthPanel>(state, openMonth, QStringLiteral("monthPanel"),
        [](const MonthPanel &panel) { return panel.content().approval.has_value(); });
}
BENCHMARK(monthTapToPaintedPanel)
    ->Arg(0)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TerminalTheme::build(AppTheme::dark).applyTo(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
