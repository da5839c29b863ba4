// Draws the terminal screen against the stand-in with the demo company and writes the
// pictures of the documentation: the number entry, the administrator's employee list with
// its badge dialog, the employee view of staff number 4711 with every further button, the
// confirmation of her "Kommt", and the panels and dialogs she can open, the API check, the
// settings page with each tool's result, the log viewer and the system information, each in a dark
// and a light theme, at the usual size and at the smallest. She has to be absent at the moment the
// pictures are taken.

#include "config/employee_filter_store.h"
#include "demo_terminal.h"
#include "platform/app_paths.h"
#include "selftest/self_test_services.h"
#include "services/loading_monitor.h"
#include "services/operation_counters.h"
#include "services/pending_punch.h"
#include "services/punch_queue.h"
#include "ui/admin/api_test_page.h"
#include "ui/admin/employee_list_page.h"
#include "ui/admin/log_view_page.h"
#include "ui/admin/settings_page.h"
#include "ui/admin/settings_section.h"
#include "ui/admin/system_info_page.h"
#include "ui/admin/write_badge_dialog.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_theme.h"
#include "ui/widgets/overlay_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimeZone>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

constexpr int kStaffNumber = 4711;

struct ScreenSize
{
    QSize size;
    /// Added to the file names; empty for the usual size.
    const char *suffix;
};
const ScreenSize kSizes[] = { { QSize(1280, 800), "" }, { QSize(900, 640), "-small" } };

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

/// The dialog over the screen that it dims, none when no dialog is open.
OverlayDialog *openDialog(DemoTerminal &terminal)
{
    for (OverlayDialog *dialog : terminal.page().findChildren<OverlayDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

bool save(DemoTerminal &terminal, const QDir &folder, const QString &name)
{
    if (!settle(terminal)) {
        printLine(QStringLiteral("Der Ersatz-Server meldet keine Version."));
        return false;
    }
    const QString path = folder.filePath(name);
    QPixmap picture = terminal.page().grab();
    // A dialog is a window of its own over the page: drawn onto the page's picture.
    if (OverlayDialog *dialog = openDialog(terminal)) {
        // Its dim replaces what it covers, so it is drawn on its own first.
        QImage overlay(dialog->size(), QImage::Format_ARGB32_Premultiplied);
        overlay.fill(Qt::transparent);
        dialog->render(&overlay, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainter painter(&picture);
        painter.drawImage(
            dialog->geometry().topLeft() - terminal.page().window()->geometry().topLeft(), overlay);
    }
    if (!picture.save(path)) {
        printLine(QStringLiteral("Nicht schreibbar: %1").arg(path));
        return false;
    }
    printLine(path);
    return true;
}

/// Opens what the button of the employee view opens, takes its picture and closes it again.
std::optional<QString> shootDialog(
    DemoTerminal &terminal, const char *button, const QDir &folder, const QString &name)
{
    if (!terminal.tap(button)) {
        return QStringLiteral("Knopf %1 nicht bedienbar.").arg(QLatin1String(button));
    }
    if (!QTest::qWaitFor([&terminal] { return openDialog(terminal) != nullptr; }, 5000)) {
        return QStringLiteral("%1 öffnet nichts.").arg(QLatin1String(button));
    }
    // The panels load what they show themselves.
    QTest::qWait(300);
    if (!QTest::qWaitFor([&terminal] { return !terminal.state().loading().isLoading(); }, 30000)) {
        return QStringLiteral("%1 lädt nicht fertig.").arg(QLatin1String(button));
    }
    QTest::qWait(300);
    if (!save(terminal, folder, name)) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    openDialog(terminal)->reject();
    if (!QTest::qWaitFor([&terminal] { return openDialog(terminal) == nullptr; }, 5000)) {
        return QStringLiteral("%1: der Dialog schließt nicht.").arg(QLatin1String(button));
    }
    return std::nullopt;
}

/// The API check while it runs and, against a server whose vacation requests are no list,
/// at its end with what it found.
std::optional<QString> shootApiCheck(
    DemoTerminal &terminal, const QDir &folder, const QString &suffix)
{
    terminal.server().script(QStringLiteral("/api/vacationrequests"), SimScript::answer(200, "{}"));
    auto *page = new ApiTestPage(SelfTestServices::of(terminal.services()), &terminal.page());
    page->setGeometry(terminal.page().rect());
    page->open();
    const auto grab = [&](const QString &name) {
        const QString path = folder.filePath(name);
        if (!page->grab().save(path))
            return false;
        printLine(path);
        return true;
    };
    const bool halfway = QTest::qWaitFor([page] { return page->results().size() >= 20; }, 30000);
    if (!halfway || !grab(QStringLiteral("api-check-running-%1.png").arg(suffix))) {
        return QStringLiteral("Die API-Prüfung kommt nicht voran.");
    }
    if (!QTest::qWaitFor([page] { return !page->running(); }, 120000)) {
        return QStringLiteral("Die API-Prüfung endet nicht.");
    }
    QTest::qWait(300);
    if (!grab(QStringLiteral("api-check-done-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    page->reject();
    delete page;
    terminal.server().clearScripts();
    return std::nullopt;
}

/// Two bookings of the demo company's people that wait for the server, for the picture of the
/// settings page's queue; false when the queue could not keep them.
bool queueTwoPunches(PunchQueue &queue)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char *userNr;
        const char *employee;
        PendingAction action;
        int minutesAgo;
    } punches[] = {
        { "1", "Anna Müller (4711)", PendingAction::come, 42 },
        { "2", "Jonas Becker (4712)", PendingAction::pause, 17 },
    };
    for (const auto &punch : punches) {
        const QDateTime tap = now.addSecs(-60 * punch.minutesAgo);
        if (!queue.enqueue(
                PendingPunch(QString::fromUtf8(punch.userNr), QString::fromUtf8(punch.employee),
                    punch.action, tap.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), tap,
                    std::chrono::minutes(tap.offsetFromUtc() / 60)))) {
            return false;
        }
    }
    return true;
}

/// The settings page at its top, with each tool's result (connection test, workplaces from
/// the server, waiting bookings, the other theme previewed) and with its sections folded.
std::optional<QString> shootSettings(
    DemoTerminal &terminal, AppTheme theme, const QDir &folder, const QString &suffix)
{
    auto *page = new SettingsPage(&terminal.page(), terminal.services());
    page->setGeometry(terminal.page().rect());
    page->open();
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("settingsScroll"));
    const auto shown = [page](const QString &name) {
        auto *widget = page->findChild<QWidget *>(name);
        return widget && widget->isVisible() ? widget : nullptr;
    };
    // Scrolls to the tool's result once it is shown, then takes the picture.
    const auto grabWhenShown = [&](const QString &name, const QString &result) {
        if (!QTest::qWaitFor([&] { return shown(result) != nullptr; }, 10000))
            return false;
        // With room above, so that the result is seen with what it belongs to.
        scroll->ensureWidgetVisible(shown(result), 0, scroll->viewport()->height() / 3);
        QTest::qWait(300);
        const QString path = folder.filePath(QStringLiteral("%1-%2.png").arg(name, suffix));
        if (!page->grab().save(path))
            return false;
        printLine(path);
        return true;
    };
    const auto click = [page](const QString &name) {
        auto *button = page->findChild<QAbstractButton *>(name);
        if (button)
            button->click();
        return button != nullptr;
    };
    const AppTheme other = theme == AppTheme::dark ? AppTheme::light : AppTheme::dark;
    struct Step
    {
        std::function<bool()> action;
        const char *picture;
        /// The widget that shows the action's result.
        const char *result;
    };
    const Step steps[] = {
        { [] { return true; }, "settings-top", "settingsAppBar" },
        { [&] { return click(QStringLiteral("settingsTest")); }, "settings-connection-test",
            "connectionResultTitle" },
        { [&] { return click(QStringLiteral("workplaceLoad")); }, "settings-workplaces",
            "workplaceChoice" },
        { [&] { return queueTwoPunches(terminal.services().queue()); }, "settings-pending",
            "pendingPunches" },
        { [&] { return click(QStringLiteral("themeChip_%1").arg(appThemeName(other))); },
            "settings-theme-preview", "themeChip_dark" },
    };
    std::optional<QString> failure;
    for (const Step &step : steps) {
        if (!step.action()
            || !grabWhenShown(QLatin1String(step.picture), QLatin1String(step.result))) {
            failure = QStringLiteral("Kein Bild %1.").arg(QLatin1String(step.picture));
            break;
        }
    }
    terminal.services().queue().discardAll();
    if (!failure) {
        const QList<SettingsSection *> sections = page->findChildren<SettingsSection *>();
        for (SettingsSection *section : sections.mid(1))
            section->findChild<QToolButton *>(QStringLiteral("sectionHeader"))->click();
        scroll->ensureVisible(0, 0);
        if (!grabWhenShown(QStringLiteral("settings-folded"), QStringLiteral("settingsAppBar")))
            failure = QStringLiteral("Kein Bild settings-folded.");
        // Open again for the next picture: the folded set is kept across openings.
        for (SettingsSection *section : sections.mid(1))
            section->findChild<QToolButton *>(QStringLiteral("sectionHeader"))->click();
    }
    page->reject();
    delete page;
    return failure;
}

/// Writes the picture of a page of its own window; false when it could not be written.
bool savePage(QWidget *page, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (!page->grab().save(path)) {
        printLine(QStringLiteral("Nicht schreibbar: %1").arg(path));
        return false;
    }
    printLine(path);
    return true;
}

/// The log viewer on the terminal's own log of this run, and the system information with a
/// fresh check of the stand-in.
std::optional<QString> shootAdminPages(
    DemoTerminal &terminal, AppTheme theme, const QDir &folder, const QString &suffix)
{
    TerminalServices &services = terminal.services();
    const std::unique_ptr<LogViewPage> log(
        new LogViewPage(&terminal.page(), services.log(), theme));
    log->open();
    if (!QTest::qWaitFor([&log] { return !log->view().loading(); }, 10000)) {
        return QStringLiteral("Das Protokoll lädt nicht.");
    }
    QTest::qWait(300);
    if (!savePage(log.get(), folder, QStringLiteral("log-viewer-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    log->reject();

    const std::unique_ptr<SystemInfoPage> info(new SystemInfoPage(&terminal.page(),
        SystemInfoSources{ services.settings(), services.queue().count(), services.update(),
            services.counters(), services.log(), services.connectionTestOptions() },
        theme));
    info->open();
    if (!QTest::qWaitFor([&info] { return !info->collecting(); }, 30000)) {
        return QStringLiteral("Die Systeminformationen kommen nicht zusammen.");
    }
    QTest::qWait(300);
    if (!savePage(info.get(), folder, QStringLiteral("system-info-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    info->reject();
    return std::nullopt;
}

/// The employee list with everybody, present or not, and over it the dialog that writes the
/// badge of the first row (drawn without a reader: it waits for none until "Beschreiben").
std::optional<QString> shootEmployeeList(
    DemoTerminal &terminal, const QDir &folder, const QString &suffix)
{
    EmployeeFilterStore::save(EmployeeFilter(EmployeeVisibility::all, true, false));
    TerminalServices &services = terminal.services();
    auto *list = new EmployeeListPage(
        &terminal.page(), services.employees(), services.punch(), services.nfc());
    list->open();
    if (!QTest::qWaitFor([list] { return !list->loading() && !list->statusesLoading(); }, 30000)) {
        return QStringLiteral("Die Mitarbeiterliste lädt nicht fertig.");
    }
    QTest::qWait(300);
    if (!save(terminal, folder, QStringLiteral("employee-list-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    auto *dialog = new WriteBadgeDialog(list, services.nfc(), list->roster().visibleRows().first());
    dialog->open();
    QTest::qWait(300);
    const bool saved = save(terminal, folder, QStringLiteral("write-badge-%1.png").arg(suffix));
    dialog->reject();
    delete dialog;
    list->reject();
    delete list;
    return saved ? std::nullopt : std::optional<QString>(QStringLiteral("Bild nicht gespeichert."));
}

/// The screens in one scheme and size; the reason when one of them could not be reached.
std::optional<QString> shoot(const Scheme &scheme, const ScreenSize &screen, const QDir &folder)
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
                                          .withFarewellSymbols(false)
                                          .withShowCorrectionButton(true)
                                          .withPresenceBoardEnabled(true);
    if (!terminal->open(settings, screen.size)) {
        return QStringLiteral("Das Fenster erscheint nicht.");
    }
    const QString suffix = QLatin1String(scheme.suffix) + QLatin1String(screen.suffix);
    if (!save(*terminal, folder, QStringLiteral("number-entry-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    if (auto failure = shootEmployeeList(*terminal, folder, suffix)) {
        return failure;
    }
    terminal->typeAndEnter(QString::number(kStaffNumber));
    if (!terminal->waitForEmployee(kStaffNumber)) {
        return QStringLiteral("Personalnummer %1 wurde nicht erkannt.").arg(kStaffNumber);
    }
    if (!save(*terminal, folder, QStringLiteral("employee-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    const std::pair<const char *, const char *> dialogs[] = {
        { "weekButton", "week" },
        { "monthButton", "month" },
        { "accountButton", "account" },
        { "presenceBoardButton", "presence-board" },
        { "pastEntryButton", "past-entry" },
    };
    for (const auto &[button, name] : dialogs) {
        if (auto failure = shootDialog(*terminal, button, folder,
                QStringLiteral("%1-%2.png").arg(QLatin1String(name), suffix))) {
            return failure;
        }
    }
    if (!terminal->tap("punchCome") || !terminal->waitForFeedback()) {
        return QStringLiteral("\"Kommt\" wurde nicht bestätigt.");
    }
    if (!save(*terminal, folder, QStringLiteral("confirmation-%1.png").arg(suffix))) {
        return QStringLiteral("Bild nicht gespeichert.");
    }
    if (auto failure = shootSettings(*terminal, scheme.theme, folder, suffix)) {
        return failure;
    }
    if (auto failure = shootApiCheck(*terminal, folder, suffix)) {
        return failure;
    }
    return shootAdminPages(*terminal, scheme.theme, folder, suffix);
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
    // What the pages remember (folded sections, filters) stays out of the user's own files.
    QTemporaryDir profile;
    AppPaths::setProfile(profile.path());
    if (!folder.mkpath(QStringLiteral("."))) {
        printLine(QStringLiteral("Ordner nicht anlegbar: %1").arg(folder.path()));
        return 1;
    }

    for (const Scheme &scheme :
        { Scheme{ AppTheme::dark, "dark" }, Scheme{ AppTheme::light, "light" } }) {
        for (const ScreenSize &screen : kSizes) {
            if (const std::optional<QString> failure = shoot(scheme, screen, folder)) {
                printLine(QStringLiteral("%1 (%2)").arg(*failure, appThemeLabel(scheme.theme)));
                return 1;
            }
        }
    }
    return 0;
}
