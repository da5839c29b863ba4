// Draws the terminal screen against the stand-in with the demo company and writes the
// pictures of the documentation: the number entry, the employee view of staff number 4711
// and the confirmation of her "Kommt", each in a dark and a light theme. She has to be
// absent at the moment the pictures are taken.

#include "demo_terminal.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTest>
#include <QTextStream>
#include <QTimeZone>

#include <optional>

namespace {

constexpr int kStaffNumber = 4711;
const QSize kScreenSize(1280, 800);

struct Scheme
{
    AppTheme theme;
    const char *suffix;
};

void printLine(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

/// Lets pending answers and repaints through, so that the picture shows a finished screen;
/// false when the stand-in's version never arrives.
bool settle(DemoTerminal &terminal)
{
    const bool answered = QTest::qWaitFor(
        [&terminal] { return terminal.state().versionLine().contains(QLatin1String("Server")); },
        5000);
    QTest::qWait(300);
    return answered;
}

bool save(DemoTerminal &terminal, const QDir &folder, const QString &name)
{
    if (!settle(terminal)) {
        printLine(QStringLiteral("Der Ersatz-Server meldet keine Version."));
        return false;
    }
    const QString path = folder.filePath(name);
    if (!terminal.page().grab().save(path)) {
        printLine(QStringLiteral("Nicht schreibbar: %1").arg(path));
        return false;
    }
    printLine(path);
    return true;
}

/// The three screens in one scheme; the reason when one of them could not be reached.
std::optional<QString> shoot(const Scheme &scheme, const QDir &folder)
{
    QString error;
    // The screen's elapsed times read the wall clock, so the stand-in stands at the present
    // minute; its demo history is generated relative to that moment.
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Berlin"));
    const std::unique_ptr<DemoTerminal> terminal
        = DemoTerminal::start(now.addSecs(-now.time().second()), &error);
    if (!terminal) {
        return error;
    }
    TerminalTheme::build(scheme.theme).applyTo(*qApp);
    // Without an emoji font the farewell's symbol would be an empty box.
    const TerminalSettings settings = terminal->baseSettings()
                                          .withThemeName(appThemeName(scheme.theme))
                                          .withFarewellSymbols(false);
    if (!terminal->open(settings, kScreenSize)) {
        return QStringLiteral("Das Fenster erscheint nicht.");
    }
    const QString suffix = QLatin1String(scheme.suffix);
    if (!save(*terminal, folder, QStringLiteral("number-entry-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    terminal->typeAndEnter(QString::number(kStaffNumber));
    if (!terminal->waitForEmployee(kStaffNumber)) {
        return QStringLiteral("Personalnummer %1 wurde nicht erkannt.").arg(kStaffNumber);
    }
    if (!save(*terminal, folder, QStringLiteral("employee-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    if (!terminal->tap("punchCome") || !terminal->waitForFeedback()) {
        return QStringLiteral("\"Kommt\" wurde nicht bestätigt.");
    }
    if (!save(*terminal, folder, QStringLiteral("confirmation-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvscreenshots"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Schreibt Bildschirmfotos des Terminals mit der Demo-Firma als PNG in <ordner>."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ordner"), QStringLiteral("Zielordner"));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    const QDir folder(parser.positionalArguments().first());
    if (!folder.mkpath(QStringLiteral("."))) {
        printLine(QStringLiteral("Ordner nicht anlegbar: %1").arg(folder.path()));
        return 1;
    }

    for (const Scheme &scheme :
        { Scheme{ AppTheme::dark, "dark" }, Scheme{ AppTheme::light, "light" } }) {
        if (const std::optional<QString> failure = shoot(scheme, folder)) {
            printLine(QStringLiteral("%1 (%2)").arg(*failure, appThemeLabel(scheme.theme)));
            return 1;
        }
    }
    return 0;
}
