// Identification, the sending of queued punches and a month of the time account against the
// stand-in server with its demo company. Server and terminal share one thread and one event loop
// here, so every figure includes the server's own work.

#include "api/qv_api_client.h"
#include "company/company_backend.h"
#include "company/company_state.h"
#include "company/password_hash.h"
#include "http/sim_http_server.h"
#include "platform/app_paths.h"
#include "services/day_lookup_plan.h"
#include "services/holiday_cache.h"
#include "services/pending_punch_store.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "services/terminal_log.h"
#include "services/time_account.h"
#include "util/blocking_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kServicePassword = QStringLiteral("bench-dienstkonto");
const QTimeZone kBerlin("Europe/Berlin");
const QDate kDay(2026, 3, 11);

/// The demo company with a service password known here; its day is kDay, 18:00.
std::unique_ptr<CompanyBackend> demoCompany()
{
    QFile file(QStringLiteral(QV_DEMO_COMPANY));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Demo-Firma nicht lesbar: %s", qPrintable(file.errorString()));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray accounts = root.value(QLatin1String("accounts")).toArray();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        QJsonObject account = accounts.at(i).toObject();
        if (account.value(QLatin1String("loginname")).toString() == QLatin1String("terminal")) {
            account.insert(QStringLiteral("passwordHash"), PasswordHash::create(kServicePassword));
            accounts.replace(i, account);
        }
    }
    root.insert(QStringLiteral("accounts"), accounts);
    const QDateTime evening(kDay, QTime(18, 0), kBerlin);
    QString error;
    auto backend = CompanyBackend::fromJson(root, Clock([evening] { return evening; }), &error);
    if (!backend)
        qFatal("Demo-Firma nicht lesbar: %s", qPrintable(error));
    return backend;
}

/// One stand-in server and a terminal's client and service on it.
struct Terminal
{
    explicit Terminal(std::chrono::milliseconds latency)
        : company(demoCompany())
        , server(company.get())
    {
        server.setLatency(latency);
        if (server.listen() == 0)
            qFatal("Kein freier Port auf 127.0.0.1");
        settings = TerminalSettings()
                       .withBaseUrl(server.baseUrl())
                       .withServiceUser(QStringLiteral("terminal"))
                       .withServicePassword(kServicePassword);
        const auto source = [this] { return settings; };
        client = std::make_unique<QvApiClient>(source);
        service = std::make_unique<PunchService>(*client, source);
    }

    std::unique_ptr<CompanyBackend> company;
    SimHttpServer server;
    TerminalSettings settings;
    std::unique_ptr<QvApiClient> client;
    std::unique_ptr<PunchService> service;
};

/// The identification as the terminal screen runs it; the result is dropped.
QCoro::Task<void> identify(PunchService *service)
{
    const auto identified = co_await service->identifyWithStatus(4711);
    benchmark::DoNotOptimize(identified.first.userNr());
}

QCoro::Task<QString> userNrOf4711(PunchService *service)
{
    const Employee employee = co_await service->identifyByStaffNumber(4711);
    co_return employee.userNr();
}

void identifyWithStatus(benchmark::State &state)
{
    const std::chrono::milliseconds latency(state.range(0));
    Terminal terminal(latency);
    // The first identification also logs in; the terminal does that once per token.
    blockingWait(identify(terminal.service.get()));

    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state)
        blockingWait(identify(terminal.service.get()));
    if (latency > 0ms) {
        const double perCall = double(elapsed.nsecsElapsed()) / double(state.iterations());
        const double twoRoundTrips = 2.0 * double(std::chrono::nanoseconds(latency).count());
        state.counters["ratio_to_2x_latency"] = perCall / twoRoundTrips;
    }
}

/// `count` punches of one employee on kDay from 10:00: come/leave pairs six seconds long,
/// twelve seconds apart, so that 2,000 of them end long before the stand-in's clock.
QList<PendingPunch> queuedDay(const QString &userNr, qsizetype count)
{
    QList<PendingPunch> punches;
    const QDateTime now = QDateTime::currentDateTime();
    const std::chrono::minutes offset(now.offsetFromUtc() / 60);
    QDateTime at(kDay, QTime(10, 0));
    for (qsizetype i = 0; i < count; ++i) {
        const bool come = i % 2 == 0;
        punches.append(PendingPunch(userNr, QStringLiteral("Anna Müller (4711)"),
            come ? PendingAction::come : PendingAction::leave, PunchService::stampTime(at), now,
            offset));
        at = at.addSecs(6);
    }
    return punches;
}

/// One sending run of range(0) stored punches. More than the store's limit can only be
/// seeded with save(); a queue that big shows whether the cost per punch stays flat.
void flushQueuedPunches(benchmark::State &state)
{
    qsizetype sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir profile;
        AppPaths::setProfile(profile.path());
        Terminal terminal(0ms);
        // Pairs shorter than the default minimum would delete each other.
        terminal.company->state().stamps().setMinimumPair(2s);
        const QString userNr = blockingWait(userNrOf4711(terminal.service.get()));
        const QList<PendingPunch> punches = queuedDay(userNr, state.range(0));
        if (!PendingPunchStore().save(punches))
            qFatal("Warteschlange nicht speicherbar");
        // The log goes to the profile, as on a terminal: one line per punch sent.
        const TerminalLog log([&terminal] { return terminal.settings; });
        PunchQueue queue(log, *terminal.service);
        state.ResumeTiming();

        // Far beyond what a run takes; a queue that slows down per punch still ends.
        blockingWait(queue.flush(), 10min);

        state.PauseTiming();
        if (queue.count() != 0 || !log.lastErrors().isEmpty())
            qFatal("Nicht alle Buchungen gesendet: %s", qPrintable(log.lastErrors().join('\n')));
        sent += punches.size();
        AppPaths::setProfile(QString());
        state.ResumeTiming();
    }
    state.counters["punches_per_second"]
        = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
}

/// What the month panel loads: the month's totals, the plan, then the day details.
QCoro::Task<void> loadMonth(TimeAccount *account, QString userNr)
{
    const QDate first(kDay.year(), kDay.month(), 1);
    const TimeAccount::Totals totals
        = co_await account->monthTotals(userNr, first.year(), first.month());
    const DayLookupPlan plan = DayLookupPlan::of(first, first.addMonths(1), totals);
    const QMap<QDate, DayDetail> details = co_await account->dayDetails(
        userNr, first, first.addMonths(1), plan.holidayCheckDays(), plan.missingWeekdays());
    benchmark::DoNotOptimize(details.size());
}

/// The month of kDay for 4711; range(0) 1 keeps one holiday cache warm across iterations,
/// 0 starts every iteration with an empty one.
void monthDayDetails(benchmark::State &state)
{
    const bool warm = state.range(0) != 0;
    Terminal terminal(0ms);
    const QString userNr = blockingWait(userNrOf4711(terminal.service.get()));
    qint64 requests = 0;
    QObject::connect(&terminal.server, &SimHttpServer::requestReceived,
        [&requests](const SimRequest &) { ++requests; });
    auto cache = std::make_unique<HolidayCache>(*terminal.client);
    if (warm) {
        TimeAccount account(*terminal.client, *cache);
        blockingWait(loadMonth(&account, userNr));
    }
    requests = 0;
    QElapsedTimer elapsed;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            cache = std::make_unique<HolidayCache>(*terminal.client);
            state.ResumeTiming();
        }
        TimeAccount account(*terminal.client, *cache);
        elapsed.start();
        blockingWait(loadMonth(&account, userNr));
        nanoseconds += elapsed.nsecsElapsed();
    }
    const double iterations = double(state.iterations());
    state.counters["requests"] = double(requests) / iterations;
    state.counters["ms"] = double(nanoseconds) / 1e6 / iterations;
}

} // namespace

BENCHMARK(monthDayDetails)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(identifyWithStatus)
    ->Arg(0)
    ->Arg(20)
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(flushQueuedPunches)
    ->ArgName("queued")
    ->Arg(200)
    ->Arg(2000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
