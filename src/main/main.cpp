// Start-up of the terminal: profile and command line, settings, single instance, error
// hooks, window and kiosk mode.

#include "config/keychain_secure_store.h"
#include "config/settings_controller.h"
#include "config/settings_provisioning.h"
#include "kiosk/kiosk_mode.h"
#include "main/terminal_application.h"
#include "platform/app_paths.h"
#include "platform/console_input.h"
#include "platform/font_config_preload.h"
#include "platform/single_instance.h"
#include "platform/stop_request.h"
#include "selftest/headless_self_test.h"
#include "services/crash_report.h"
#include "services/terminal_log.h"
#include "services/terminal_services.h"
#include "ui/already_running_notice.h"
#include "ui/dazevodiro_app.h"
#include "util/blocking_wait.h"
#include "util/detached_task.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTextStream>

#include <chrono>
#include <exception>

namespace {

/// Start-up waits for the settings and secrets on a local event loop, before any window
/// exists; a secure store that does not answer within this time ends the start.
constexpr std::chrono::seconds kStartStepTimeout{ 60 };

/// Everything that escapes the rest ends here.
[[noreturn]] void writeCrashAndAbort()
{
    CrashReport::write(std::current_exception());
    std::abort();
}

void printLine(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

/// The work of --import-settings and --set-secret; returns the exit code.
int provision(SettingsController &controller, const QString &importPath, const QString &secret)
{
    if (!importPath.isEmpty()) {
        if (const auto failure = blockingWait(
                SettingsProvisioning::importFile(controller, importPath), kStartStepTimeout)) {
            printLine(*failure);
            return 1;
        }
    }
    if (!secret.isEmpty()) {
        if (const auto unknown = SettingsProvisioning::unknownSecret(secret)) {
            printLine(*unknown);
            return 1;
        }
        const QString value = ConsoleInput::readSecretLine();
        if (const auto failure = blockingWait(
                SettingsProvisioning::setSecret(controller, secret, value), kStartStepTimeout)) {
            printLine(*failure);
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::set_terminate(&writeCrashAndAbort);
    // Before any window or display is touched: the check runs on a bare application object.
    if (HeadlessSelfTest::requested(argc, argv))
        return HeadlessSelfTest::run(argc, argv);
    FontConfigPreload::start();
    TerminalApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvdazevodiro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QV_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stempelterminal für den Quavel-Server. Ohne Optionen startet das Terminal."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption profile(QStringLiteral("profile"),
        QStringLiteral("Alle Dateien und Geheimnisse dieses Terminals liegen unter <ordner>."),
        QStringLiteral("ordner"));
    const QCommandLineOption importSettings(QStringLiteral("import-settings"),
        QStringLiteral("Übernimmt die Einstellungen einer Exportdatei (gespeicherte Geheimnisse "
                       "bleiben) und endet."),
        QStringLiteral("datei"));
    const QCommandLineOption setSecret(QStringLiteral("set-secret"),
        QStringLiteral("Liest den Wert von der Standardeingabe (ohne Anzeige), speichert ihn "
                       "als <name> (%1) und endet.")
            .arg(SettingsProvisioning::secretNames().join(QStringLiteral(", "))),
        QStringLiteral("name"));
    const QCommandLineOption selftest(QStringLiteral("selftest"),
        QStringLiteral("Prüft die Schnittstelle des Servers ohne Fenster, gibt den Prüfbericht "
                       "aus und endet: 0 ohne Befund, 1 nur Hinweise, 2 Fehler, 3 nicht "
                       "prüfbar."));
    const QCommandLineOption writing(QStringLiteral("writing"),
        QStringLiteral("Mit --selftest: schreibende Funktionen mit der Leer-GUID antippen "
                       "(schreibt nichts)."));
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("Mit --selftest: Bericht als text (Standard) oder json."),
        QStringLiteral("text|json"), QStringLiteral("text"));
    parser.addOptions({ profile, importSettings, setSecret, selftest, writing, format });
    parser.process(app);

    if (parser.isSet(profile)) {
        AppPaths::setProfile(parser.value(profile));
        // A terminal that cannot keep its files would lose the punches it queues.
        if (const std::optional<QString> problem = AppPaths::prepareProfile()) {
            printLine(*problem);
            return 1;
        }
    }
    // The first frame needs no secret: they are read after it, and the screen starts its
    // services once they are there.
    std::unique_ptr<SettingsController> controller;
    try {
        controller
            = SettingsController::loadWithoutSecrets(std::make_shared<KeychainSecureStore>());
        if (parser.isSet(importSettings) || parser.isSet(setSecret)) {
            blockingWait(controller->loadSecrets(), kStartStepTimeout);
            return provision(*controller, parser.value(importSettings), parser.value(setSecret));
        }
    } catch (...) {
        return CrashReport::endStart(std::current_exception());
    }

    TerminalLog log([settings = controller.get()] { return settings->current(); });
    std::optional<SingleInstance> instance = SingleInstance::claim();
    if (!instance) {
        log.write(LogCategory::system,
            QStringLiteral("Zweiter Start abgelehnt: das Terminal läuft bereits."));
        AlreadyRunningNotice notice;
        notice.resize(640, 360);
        notice.show();
        return app.exec();
    }

    app.setLog(log);
    DetachedTask::setErrorHook([log](const QString &what) {
        log.write(LogCategory::error, QStringLiteral("Unbehandelter Fehler: %1").arg(what));
    });
    // The hook's log reads this function's settings controller, which ends with it.
    const auto restoreErrorHook = qScopeGuard([] { DetachedTask::resetErrorHook(); });

    const bool kiosk = controller->current().kioskMode();
    // Made before the window and handed to its screen, which starts them when it is first
    // shown and releases them when it ends; they outlive the window.
    TerminalServices services(*controller);
    DazevodiroApp window(*controller, services);
    // How long a start takes on this device, for whoever looks after the terminal.
    QObject::connect(
        &window, &DazevodiroApp::firstFramePainted, &window, [log, sinceStart, &window] {
            log.write(LogCategory::system,
                QStringLiteral("Erstes Bild nach %1 ms seit Programmstart")
                    .arg(sinceStart.elapsed()));
            log.write(LogCategory::system, window.kiosk().windowSummary());
        });
    // The secure store's session set-up costs the main thread some milliseconds.
    QObject::connect(&window, &DazevodiroApp::firstFramePainted, controller.get(),
        [settings = controller.get()] { DetachedTask::run(settings->loadSecrets()); });
    // A service manager's stop ends the terminal as "Terminal beenden" does, with 0.
    StopRequest stopRequest;
    QObject::connect(
        &stopRequest, &StopRequest::requested, &window, [log, &window](int signalNumber) {
            log.write(LogCategory::system,
                QStringLiteral("Terminal vom System beendet (%1)")
                    .arg(StopRequest::nameOf(signalNumber)));
            window.endOnRequest();
        });
    window.kiosk().prepareWindow(kiosk);
    if (kiosk) {
        window.kiosk().engage();
    }
    return app.exec();
}
