// Cold start of the terminal binary on a set-up profile against the stand-in with the demo
// company: from launching the process to the log line of its first painted frame. Run it
// inside a session with a Secret Service (tests/support/with-keyring.sh), where the profile's
// service password can be stored.

#include "http/sim_http_server.h"
#include "punch_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

const QRegularExpression kFirstFrame(QStringLiteral("Erstes Bild nach (\\d+) ms"));

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
    return environment;
}

/// Runs the terminal with these arguments to its end; the reason when it failed.
std::optional<QString> runTerminal(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessEnvironment(offscreen());
    process.start(QStringLiteral(QV_TERMINAL), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    }
    return std::nullopt;
}

/// A profile folder set up like the demo's: the demo settings on the stand-in's address and
/// the service password in the secure store.
std::optional<QString> setUpProfile(const QString &profile, const QString &baseUrl)
{
    QFile demo(QStringLiteral(QV_DEMO_SETTINGS));
    if (!demo.open(QIODevice::ReadOnly)) {
        return demo.errorString();
    }
    const QString settingsPath = QDir(profile).filePath(QStringLiteral("demo-settings.json"));
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::WriteOnly)) {
        return settings.errorString();
    }
    settings.write(demo.readAll().replace("http://127.0.0.1:9000", baseUrl.toUtf8()));
    settings.close();
    if (auto failure = runTerminal({ QStringLiteral("--profile"), profile,
            QStringLiteral("--import-settings"), settingsPath })) {
        return failure;
    }
    return runTerminal({ QStringLiteral("--profile"), profile, QStringLiteral("--set-secret"),
                           QStringLiteral("service_password") },
        PunchTestSupport::servicePassword().toUtf8() + '\n');
}

/// The milliseconds of the first-frame line in the log folder, once it is there.
std::optional<int> firstFrameMs(const QDir &logs)
{
    for (const QString &name : logs.entryList({ QStringLiteral("qvdazevodiro*.log") })) {
        QFile file(logs.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QRegularExpressionMatch match = kFirstFrame.match(QString::fromUtf8(file.readAll()));
        if (match.hasMatch()) {
            return match.captured(1).toInt();
        }
    }
    return std::nullopt;
}

void coldStartToFirstFrame(benchmark::State &state)
{
    QString error;
    const std::unique_ptr<CompanyBackend> company = PunchTestSupport::demoCompany(Clock(), &error);
    if (!company) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    SimHttpServer server(company.get());
    QTemporaryDir profile;
    if (server.listen() == 0 || !profile.isValid()) {
        state.SkipWithError("Kein freier Port oder kein temporärer Ordner.");
        return;
    }
    if (auto failure = setUpProfile(profile.path(), server.baseUrl())) {
        state.SkipWithError(
            qPrintable(QStringLiteral("Profil nicht eingerichtet: %1").arg(*failure)));
        return;
    }
    const QDir logs(QDir(profile.path()).filePath(QStringLiteral("logs")));

    double reportedMs = 0;
    for (auto _ : state) {
        QDir(logs).removeRecursively();
        QProcess terminal;
        terminal.setProcessEnvironment(offscreen());
        QElapsedTimer timer;
        timer.start();
        terminal.start(
            QStringLiteral(QV_TERMINAL), { QStringLiteral("--profile"), profile.path() });

        // The stand-in answers on this thread while the terminal starts.
        std::optional<int> reported;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            reported = firstFrameMs(logs);
            if (reported || terminal.state() == QProcess::NotRunning || timer.elapsed() > 30000) {
                loop.quit();
            }
        });
        poll.start(2);
        loop.exec();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        terminal.terminate();
        terminal.waitForFinished(10000);
        if (!reported) {
            state.SkipWithError("Kein erstes Bild im Protokoll.");
            return;
        }
        reportedMs += *reported;
    }
    state.counters["logged_ms"]
        = benchmark::Counter(reportedMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(coldStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
