// Start of the terminal binary on a set-up profile against the stand-in with the demo company,
// from launching the process to the log line of its first painted frame, beside the same for
// a bare window of the terminal's size and for that window with one line of text. The text
// window shows what any first frame with text pays for the system's font configuration
// before the terminal's own work begins. Run it inside a session with a Secret Service
// (tests/support/with-keyring.sh), where the profile's service password can be stored.

#include "kiosk/window_geometry.h"
#include "punch_test_support.h"
#include "sim_server_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <vector>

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

/// One start, as seen from here and as the program logged it.
struct FirstFrame
{
    double seenMs;
    int loggedMs;
};

/// Starts the program and waits for its first-frame line in the log folder; none when the
/// line did not come.
std::optional<FirstFrame> launch(
    const QString &program, const QStringList &arguments, const QDir &logs)
{
    QDir(logs).removeRecursively();
    QDir().mkpath(logs.path());
    QProcess process;
    process.setProcessEnvironment(offscreen());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);

    std::optional<int> reported;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        reported = firstFrameMs(logs);
        if (reported || process.state() == QProcess::NotRunning || timer.elapsed() > 30000) {
            loop.quit();
        }
    });
    poll.start(2);
    loop.exec();
    const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    process.terminate();
    process.waitForFinished(10000);
    if (!reported) {
        return std::nullopt;
    }
    return FirstFrame{ elapsedMs, *reported };
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// The starts of one program: as seen from here and as the program logged them.
struct Starts
{
    std::vector<double> seenMs;
    std::vector<double> loggedMs;

    void add(const FirstFrame &frame)
    {
        seenMs.push_back(frame.seenMs);
        loggedMs.push_back(frame.loggedMs);
    }
};

/// The arguments of the bare window of this size, logging into this folder, with a text.
QStringList windowArguments(const QSize &size, const QDir &logs, const QString &text = {})
{
    QStringList arguments = { QString::number(size.width()), QString::number(size.height()),
        logs.filePath(QStringLiteral("qvdazevodiro-window.log")) };
    if (!text.isEmpty())
        arguments.append(text);
    return arguments;
}

/// The terminal, a bare window of its size and that window with the number entry's title,
/// started in turns so that all see the same machine; the ratio of the terminal's median to
/// the bare window's is the figure that counts.
void startToFirstFrame(benchmark::State &state)
{
    // The stand-in in a process of its own: the terminal's first requests follow its first
    // frame at once, and answering them here would delay noticing the frame.
    SimServerProcess server;
    QString error;
    if (!server.start(QDateTime::currentDateTime(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QTemporaryDir profile;
    QTemporaryDir bare;
    QTemporaryDir text;
    if (!profile.isValid() || !bare.isValid() || !text.isValid()) {
        state.SkipWithError("Kein temporärer Ordner.");
        return;
    }
    if (auto failure = setUpProfile(profile.path(), server.baseUrl())) {
        state.SkipWithError(
            qPrintable(QStringLiteral("Profil nicht eingerichtet: %1").arg(*failure)));
        return;
    }
    const QDir terminalLogs(QDir(profile.path()).filePath(QStringLiteral("logs")));
    const QDir bareLogs(bare.path());
    const QDir textLogs(text.path());
    const QSize size = WindowGeometry::initialSize;
    const QStringList bareArguments = windowArguments(size, bareLogs);
    const QStringList textArguments
        = windowArguments(size, textLogs, QStringLiteral("Bitte Personalnummer eingeben"));

    Starts terminalStarts;
    Starts bareStarts;
    Starts textStarts;
    for (auto _ : state) {
        const auto terminal = launch(QStringLiteral(QV_TERMINAL),
            { QStringLiteral("--profile"), profile.path() }, terminalLogs);
        const auto window = launch(QStringLiteral(QV_BARE_WINDOW), bareArguments, bareLogs);
        const auto textWindow = launch(QStringLiteral(QV_BARE_WINDOW), textArguments, textLogs);
        if (!terminal || !window || !textWindow) {
            state.SkipWithError("Kein erstes Bild im Protokoll.");
            return;
        }
        state.SetIterationTime(terminal->seenMs / 1e3);
        terminalStarts.add(*terminal);
        bareStarts.add(*window);
        textStarts.add(*textWindow);
    }
    const double terminalMedian = median(terminalStarts.seenMs);
    const double bareMedian = median(bareStarts.seenMs);
    const double textMedian = median(textStarts.seenMs);
    state.counters["terminal_median_ms"] = terminalMedian;
    state.counters["bare_median_ms"] = bareMedian;
    state.counters["ratio"] = terminalMedian / bareMedian;
    state.counters["text_median_ms"] = textMedian;
    // What one line of text alone costs against the bare window: the floor of any first frame
    // that shows text, the terminal's included.
    state.counters["text_ratio"] = textMedian / bareMedian;
    // The terminal against a first frame that waits for the same font configuration.
    state.counters["ratio_to_text"] = terminalMedian / textMedian;
    // From the first line of main: what the program itself spends before its first frame.
    state.counters["terminal_logged_ms"] = median(terminalStarts.loggedMs);
    state.counters["bare_logged_ms"] = median(bareStarts.loggedMs);
    state.counters["text_logged_ms"] = median(textStarts.loggedMs);
}
BENCHMARK(startToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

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
