// The settings page against the stand-in with the demo company, without latency: from the
// call that opens it to its first painted frame with every section unfolded (a fresh profile folds
// none), and from "Speichern" (a changed theme) to "Einstellungen gespeichert." on the terminal
// screen. The secrets are kept in memory, so the figure holds no secure-store round trip.

#include "demo_terminal.h"
#include "event_wait.h"
#include "ui/admin/admin_gate.h"
#include "ui/admin/settings_page.h"
#include "ui/theme/terminal_theme.h"
#include "util/detached_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString kSaved = QStringLiteral("Einstellungen gespeichert.");

template <typename Widget>
Widget *shown(DemoTerminal &terminal)
{
    for (Widget *widget : terminal.page().findChildren<Widget *>()) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

/// Notes the first paint of the settings page's scrolled body, wherever it happens.
class FramePainted : public QObject
{
public:
    FramePainted() { qApp->installEventFilter(this); }
    ~FramePainted() override { qApp->removeEventFilter(this); }

    /// Runs the event loop until the body has been painted; at once when it already was.
    bool wait()
    {
        return waitForEvents([this] { return _painted; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && watched->parent()->objectName() == QStringLiteral("settingsScroll")) {
            _painted = true;
        }
        return false;
    }

private:
    bool _painted = false;
};

std::unique_ptr<DemoTerminal> openTerminal(benchmark::State &state)
{
    QString error;
    std::unique_ptr<DemoTerminal> terminal
        = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &error);
    if (!terminal) {
        state.SkipWithError(qPrintable(error));
        return nullptr;
    }
    DemoTerminal *raw = terminal.get();
    terminal->setSettingsPage([raw] { return SettingsPage::show(&raw->page(), raw->services()); });
    if (!terminal->open(terminal->baseSettings(), QSize(1280, 800))) {
        state.SkipWithError("Das Fenster erscheint nicht.");
        return nullptr;
    }
    return terminal;
}

void openToFirstFrame(benchmark::State &state)
{
    const std::unique_ptr<DemoTerminal> terminal = openTerminal(state);
    if (!terminal) {
        return;
    }
    for (auto _ : state) {
        // The page may be painted inside its own show(): the watch is on before the call.
        FramePainted frame;
        QElapsedTimer timer;
        timer.start();
        DetachedTask::run([](DemoTerminal &on) -> QCoro::Task<void> {
            co_await SettingsPage::show(&on.page(), on.services());
        }(*terminal));
        const bool painted = frame.wait();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        SettingsPage *page = shown<SettingsPage>(*terminal);
        if (!painted || !page) {
            state.SkipWithError("Die Einstellungen erscheinen nicht.");
            return;
        }
        page->reject();
        waitForEvents([&terminal] { return shown<SettingsPage>(*terminal) == nullptr; });
    }
}
BENCHMARK(openToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void saveToFeedback(benchmark::State &state)
{
    const std::unique_ptr<DemoTerminal> terminal = openTerminal(state);
    if (!terminal) {
        return;
    }
    bool light = false;
    for (auto _ : state) {
        terminal->state().admin().openSettingsWithPin();
        if (!waitForEvents([&terminal] { return shown<AdminGate>(*terminal) != nullptr; })) {
            state.SkipWithError("Die PIN-Abfrage erscheint nicht.");
            return;
        }
        AdminGate *gate = shown<AdminGate>(*terminal);
        for (const QChar digit : QStringLiteral("9157")) {
            gate->findChild<QPushButton *>(QStringLiteral("numpadKey") + digit)->click();
        }
        gate->findChild<QPushButton *>(QStringLiteral("numpadSubmit"))->click();
        if (!waitForEvents([&terminal] { return shown<SettingsPage>(*terminal) != nullptr; })) {
            state.SkipWithError("Die Einstellungen erscheinen nicht.");
            return;
        }
        SettingsPage *page = shown<SettingsPage>(*terminal);
        light = !light;
        page->findChild<QPushButton *>(
                light ? QStringLiteral("themeChip_light") : QStringLiteral("themeChip_dark"))
            ->click();
        QElapsedTimer timer;
        timer.start();
        page->findChild<QPushButton *>(QStringLiteral("settingsSave"))->click();
        const bool saved = waitForEvents([&terminal] {
            const auto &feedback = terminal->state().feedback();
            return feedback && feedback->message() == kSaved;
        });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!saved) {
            state.SkipWithError("Die Einstellungen werden nicht gespeichert.");
            return;
        }
        terminal->state().session().resetSession();
    }
}
BENCHMARK(saveToFeedback)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
