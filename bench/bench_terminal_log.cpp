#include "services/terminal_log.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>

// Cost of one log line: settings source, line composition, open, unbuffered append, close.
// Each run writes 10,000 lines into a fresh folder; "us_per_line" is the mean per line.
static void writeLines(benchmark::State &state)
{
    constexpr int lines = 10'000;
    const QString subject = QStringLiteral("Muster, Max (1001)");
    const QString message = QStringLiteral("Kommt gebucht 07:05");
    std::chrono::duration<double, std::micro> spent{ 0 };
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir directory;
        const TerminalSettings settings
            = TerminalSettings::defaults().withLogDirectory(directory.path());
        const TerminalLog log([settings] { return settings; });
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < lines; ++i)
            log.write(LogCategory::punch, message, subject);
        spent += std::chrono::steady_clock::now() - start;
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["us_per_line"] = spent.count() / static_cast<double>(state.iterations() * lines);
}
BENCHMARK(writeLines)->Unit(benchmark::kMillisecond)->Iterations(5);
