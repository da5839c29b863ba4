// Identify-and-book sessions on the terminal screen against the stand-in in its own process,
// as many as the first argument says (10,000 by default). Prints the terminal's resident
// memory (also after handing free heap back with malloc_trim, to tell fragmentation from live
// growth), the heap in use by malloc's own count, open descriptors and threads after 100
// sessions and every 1,000, and whether
// memory stayed within 2 MB of the 100-session figure with descriptors and threads constant.

#include "booking_sessions.h"
#include "demo_terminal.h"
#include "process_figures.h"
#include "sim_server_process.h"
#include "ui/theme/terminal_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimeZone>

#include <cstdio>
#include <malloc.h>
#include <optional>

namespace {

constexpr double kAllowedGrowthKiB = 2048;
constexpr int kFirstCheckpoint = 100;
constexpr int kStep = 1000;

// Bytes handed out by malloc and not yet freed: live growth without fragmentation.
double heapInUseKiB()
{
    return double(mallinfo2().uordblks) / 1024;
}

void print(int sessions, const ProcessFigures &figures, double trimmedKiB, double seconds)
{
    std::printf("%6d Sitzungen: VmRSS %8.0f KiB (nach malloc_trim %8.0f KiB, Heap belegt %8.0f "
                "KiB), Deskriptoren %3d, Threads %3d, nach %7.1f s\n",
        sessions, figures.residentKiB, trimmedKiB, heapInUseKiB(), figures.descriptors,
        figures.threads, seconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TerminalTheme::build(AppTheme::dark).applyTo(app);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    if (count < kFirstCheckpoint) {
        std::fprintf(stderr, "Aufruf: bench_soak [SITZUNGEN, mindestens %d]\n", kFirstCheckpoint);
        return 2;
    }

    const QDateTime early(
        DemoTerminal::wednesdayNoon().date(), QTime(5, 0), QTimeZone("Europe/Berlin"));
    SimServerProcess sim;
    QString error;
    if (!sim.start(early, &error)) {
        std::fprintf(stderr, "qvsim startet nicht: %s\n", qPrintable(error));
        return 1;
    }
    const std::unique_ptr<DemoTerminal> terminal = DemoTerminal::attach(sim.baseUrl(), early);
    if (!terminal->open(terminal->baseSettings(), QSize(1280, 800))) {
        std::fprintf(stderr, "Das Fenster erscheint nicht.\n");
        return 1;
    }

    BookingSessions sessions(sim, *terminal);
    std::optional<ProcessFigures> first;
    bool kept = true;
    int checkpoint = kFirstCheckpoint;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int session = 1; session <= count; ++session) {
        if (const std::optional<QString> failure = sessions.runOne()) {
            std::fprintf(stderr, "Sitzung %d: %s\n", session, qPrintable(*failure));
            return 1;
        }
        if (session != checkpoint && session != count)
            continue;
        const double seconds = double(elapsed.elapsed()) / 1000;
        const ProcessFigures figures = ProcessFigures::now();
        malloc_trim(0);
        print(session, figures, ProcessFigures::now().residentKiB, seconds);
        if (!first) {
            first = figures;
        } else {
            kept = kept && figures.residentKiB - first->residentKiB <= kAllowedGrowthKiB
                && figures.descriptors == first->descriptors && figures.threads == first->threads;
        }
        // Every thousand after the first thousand, so that a trend shows before the end.
        if (session == checkpoint)
            checkpoint = checkpoint < kStep ? checkpoint * 10 : checkpoint + kStep;
    }
    std::printf("%s\n",
        kept ? "Ziel erreicht: Speicher innerhalb von 2 MB, Deskriptoren und Threads gleich."
             : "Ziel verfehlt.");
    return kept ? 0 : 1;
}
