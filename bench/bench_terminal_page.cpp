// The terminal screen's own overhead against the stand-in with the demo company, without
// latency: from Enter to the painted employee view with the stand-in in the same process (the
// time includes its work), and the resident memory after many identify-and-book sessions with
// the stand-in in a process of its own (the figures are the terminal's alone).

#include "demo_terminal.h"
#include "paint_watch.h"
#include "sim_process.h"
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
#include <unistd.h>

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

/// Resident set size of this process in KiB.
double residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() < 2 ? 0 : double(fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE)) / 1024;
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

/// Identify, book "Kommt" or "Geht", back to the number entry.
bool bookOnce(DemoTerminal &terminal)
{
    terminal.typeAndEnter(QString::number(kStaffNumber));
    if (!terminal.waitForEmployee(kStaffNumber)) {
        return false;
    }
    const bool present = terminal.state().status()
        && terminal.state().status()->presenceState() == PresenceState::present;
    if (!terminal.tap(present ? "punchLeave" : "punchCome") || !terminal.waitForFeedback()
        || terminal.state().feedback()->kind() != FeedbackKind::success) {
        return false;
    }
    return terminal.returnToNumberEntry();
}

/// Moves both clocks on by just over a minute, so that no booking is refused as too close to
/// the last one; the stand-in first, because it refuses stamps from its future.
bool advanceClocks(SimProcess &sim, DemoTerminal &terminal)
{
    const QDateTime next = terminal.clock().now().addSecs(65);
    if (!sim.setClock(next)) {
        return false;
    }
    terminal.clock().set(next);
    return true;
}

void memoryAfterSessions(benchmark::State &state)
{
    // 1,000 sessions of 65 seconds from five in the morning stay within one day.
    const QDateTime early(
        DemoTerminal::wednesdayNoon().date(), QTime(5, 0), QTimeZone("Europe/Berlin"));
    SimProcess sim;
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
    for (auto _ : state) {
        state.counters["rss_start_kib"] = residentKiB();
        for (int session = 1; session <= 1000; ++session) {
            if (!bookOnce(*terminal)) {
                state.SkipWithError(qPrintable(
                    QStringLiteral("Sitzung %1 ohne Buchung: %2")
                        .arg(session)
                        .arg(terminal->state().feedback() ? terminal->state().feedback()->message()
                                                          : QString())));
                return;
            }
            if (!advanceClocks(sim, *terminal)) {
                state.SkipWithError("qvsim bestätigt die Uhrzeit nicht.");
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
