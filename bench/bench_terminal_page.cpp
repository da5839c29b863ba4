// The terminal screen's own overhead against the stand-in with the demo company, without
// latency: from Enter to the painted employee view with the stand-in in the same process (the
// time includes its work), and the resident memory after many identify-and-book sessions with
// the stand-in in a process of its own (the figures are the terminal's alone).

#include "booking_sessions.h"
#include "demo_terminal.h"
#include "paint_watch.h"
#include "process_figures.h"
#include "sim_server_process.h"
#include "ui/theme/terminal_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr int kStaffNumber = 4711;

/// The screen on a fresh stand-in; null with the reason given to the benchmark.
std::unique_ptr<DemoTerminal> openTerminal(benchmark::State &state, const QDateTime &start)
{
    QString error;
    std::unique_ptr<DemoTerminal> terminal = DemoTerminal::start(start, &error);
    if (!terminal) {
        state.SkipWithError(qPrintable(error));
        return nullptr;
    }
    if (!terminal->open(terminal->baseSettings(), QSize(1280, 800))) {
        state.SkipWithError("Das Fenster erscheint nicht.");
        return nullptr;
    }
    return terminal;
}

/// From Enter to the first paint of the employee view; typing the digits and the return to
/// the number entry are not timed.
void enterToEmployeeView(benchmark::State &state)
{
    const std::unique_ptr<DemoTerminal> terminal
        = openTerminal(state, DemoTerminal::wednesdayNoon());
    if (!terminal) {
        return;
    }
    // The first identification logs the service account in; that is not what is measured.
    terminal->typeAndEnter(QString::number(kStaffNumber));
    if (!terminal->waitForEmployee(kStaffNumber) || !terminal->returnToNumberEntry()) {
        state.SkipWithError("Personalnummer nicht erkannt.");
        return;
    }
    PaintWatch employeeView(terminal->child("employeeView"));
    for (auto _ : state) {
        QTest::keyClicks(&terminal->page(), QString::number(kStaffNumber));
        employeeView.clear();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&terminal->page(), Qt::Key_Return);
        const bool shown = employeeView.wait() && terminal->state().employee().has_value();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown || !terminal->returnToNumberEntry()) {
            state.SkipWithError("Die Mitarbeiteransicht erscheint nicht.");
            return;
        }
    }
}
BENCHMARK(enterToEmployeeView)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void memoryAfterSessions(benchmark::State &state)
{
    // From five in the morning, a minute and a bit per session.
    const QDateTime early(
        DemoTerminal::wednesdayNoon().date(), QTime(5, 0), QTimeZone("Europe/Berlin"));
    SimServerProcess sim;
    QString error;
    if (!sim.start(early, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const std::unique_ptr<DemoTerminal> terminal = DemoTerminal::attach(sim.baseUrl(), early);
    if (!terminal->open(terminal->baseSettings(), QSize(1280, 800))) {
        state.SkipWithError("Das Fenster erscheint nicht.");
        return;
    }
    BookingSessions sessions(sim, *terminal);
    const auto residentKiB = [] { return ProcessFigures::now().residentKiB; };
    for (auto _ : state) {
        state.counters["rss_start_kib"] = residentKiB();
        for (int session = 1; session <= 1000; ++session) {
            if (const std::optional<QString> failure = sessions.runOne()) {
                state.SkipWithError(
                    qPrintable(QStringLiteral("Sitzung %1: %2").arg(session).arg(*failure)));
                return;
            }
            if (session == 10) {
                state.counters["rss_after_10_kib"] = residentKiB();
            }
        }
        state.counters["rss_after_1000_kib"] = residentKiB();
        state.counters["rss_growth_kib"]
            = state.counters["rss_after_1000_kib"] - state.counters["rss_after_10_kib"];
    }
}
BENCHMARK(memoryAfterSessions)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    TerminalTheme::build(AppTheme::dark).applyTo(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
