// A full run of the API self-test, writing probes included, against the stand-in with the demo
// company at 0 and 20 ms latency per answer: the time of the run, the number of requests and,
// with latency, the longest chain of requests that each waited for an answer before them.
// Server and terminal share one thread here, so the figures include the server's own work.

#include "api/qv_api_client.h"
#include "http/sim_http_server.h"
#include "punch_test_support.h"
#include "self_test_rig.h"
#include "selftest/api_self_test.h"
#include "util/blocking_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>

#include <algorithm>
#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

/// The longest chain of requests in which each one reached the server no earlier than the
/// answer to the one before it left: an answer leaves one latency after its request arrived.
/// Requests sent at the same time arrive within that latency of each other and do not chain.
qsizetype longestChain(const QList<qint64> &arrivalsNs, qint64 latencyNs)
{
    QList<qsizetype> depth(arrivalsNs.size(), 1);
    qsizetype longest = 0;
    for (qsizetype later = 0; later < arrivalsNs.size(); ++later) {
        for (qsizetype earlier = 0; earlier < later; ++earlier) {
            if (arrivalsNs.at(earlier) + latencyNs <= arrivalsNs.at(later))
                depth[later] = std::max(depth.at(later), depth.at(earlier) + 1);
        }
        longest = std::max(longest, depth.at(later));
    }
    return longest;
}

void fullRun(benchmark::State &state)
{
    const QDateTime noon(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin"));
    const Clock clock([noon] { return noon; });
    QString error;
    auto company = PunchTestSupport::demoCompany(clock, &error);
    if (!company) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    SimHttpServer server(company.get());
    server.setLatency(std::chrono::milliseconds(state.range(0)));
    server.listen();
    const TerminalSettings settings = TerminalSettings()
                                          .withBaseUrl(server.baseUrl())
                                          .withServiceUser(QStringLiteral("terminal"))
                                          .withServicePassword(PunchTestSupport::servicePassword());
    const auto source = [settings] { return settings; };
    SelfTestRig rig(source, clock);

    QElapsedTimer clockOfRun;
    QList<qint64> arrivalsNs;
    QObject::connect(&server, &SimHttpServer::requestReceived, &server,
        [&clockOfRun, &arrivalsNs] { arrivalsNs.append(clockOfRun.nsecsElapsed()); });

    qsizetype requests = 0;
    qsizetype steps = 0;
    qsizetype chain = 0;
    for (auto _ : state) {
        server.clearRequests();
        arrivalsNs.clear();
        // Every run logs in afresh, as a new runner on a new terminal would.
        rig.client().invalidateSession();
        ApiSelfTest test(rig.services(), true);
        clockOfRun.start();
        steps = blockingWait(test.run(), 300s).size();
        requests = server.requests().size();
        chain = longestChain(arrivalsNs, state.range(0) * 1000000);
    }
    state.counters["requests"] = double(requests);
    state.counters["steps"] = double(steps);
    // What the run would take if every request waited for the one before it.
    state.counters["sequential_ms"] = double(requests * state.range(0));
    // Without latency every request comes after the answer before it; the chain says nothing.
    if (state.range(0) > 0)
        state.counters["chain"] = double(chain);
    rig.dispose();
}

} // namespace

BENCHMARK(fullRun)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
