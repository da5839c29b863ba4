/*
 * Walks the demo terminal to each screen the way a person would, then checks the controls a screen
 * reader meets there. The routes are: identify by number and tap a panel button, enter digits on
 * the admin gate, open settings and the API check from the admin menu, or open a dialog directly.
 * On every screen, each visible, enabled button, line edit or combo box in a shown window must
 * have a non-blank accessible name and a specific role. The file also checks the numpad keys'
 * names and roles, and that the feedback banner is an alert whose name is the message. Each test
 * gets a fresh terminal from init. cleanup rejects open dialogs so the flows waiting on them can
 * finish.
 */
#include "demo_terminal.h"
#include "services/loading_monitor.h"
#include "ui/admin/admin_gate.h"
#include "ui/admin/admin_menu.h"
#include "ui/admin/api_test_page.h"
#include "ui/admin/connection_help_dialog.h"
#include "ui/admin/settings_page.h"
#include "ui/admin/setup_dialog.h"
#include "ui/terminal_feedback.h"
#include "ui/theme/terminal_theme.h"
#include "ui/widgets/feedback_banner.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ctime>
#include <optional>

namespace {

/// The screens a person meets on the terminal, each reached as a person reaches it.
enum class Screen {
    numberEntry,
    employeeView,
    weekPanel,
    monthPanel,
    accountPanel,
    pastEntry,
    presenceBoard,
    adminGate,
    adminMenu,
    settingsPage,
    apiCheckPage,
    connectionHelp,
    // Unlike the other screens, this one opens directly, and its run is kept in _setup.
    setupDialog,
};

// Only these three kinds count as controls; labels and other widgets are never checked.
bool isControl(QWidget *widget)
{
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
        || qobject_cast<QComboBox *>(widget);
}

// The window's object name is part of the text, so a failure shows where the control sits.
QString describe(QWidget *widget)
{
    return QStringLiteral("%1 \"%2\" (Tooltip \"%3\", in %4)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
            widget->toolTip(), widget->window()->objectName());
}

/// The enabled, visible controls of every shown window that a screen reader could not name,
/// or that it would not call a control.
QStringList unnamedControls()
{
    QStringList unnamed;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) {
            continue;
        }
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        // The window itself is checked along with its children.
        widgets.prepend(window);
        for (QWidget *widget : std::as_const(widgets)) {
            if (!isControl(widget) || !widget->isVisible() || !widget->isEnabled()) {
                continue;
            }
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            // A name made only of spaces counts as missing. The roles Client and NoRole count as
            // not being called a control.
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()
                || accessible->role() == QAccessible::Client
                || accessible->role() == QAccessible::NoRole) {
                unnamed << describe(widget);
            }
        }
    }
    return unnamed;
}

// Returns the first visible top-level window of the given type, or null. Only top-level windows
// are searched, never their children.
template <typename Widget>
Widget *shown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *widget = qobject_cast<Widget *>(window); widget && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

// Registering the type lets Screen be used as a column type in QTest data tables.
Q_DECLARE_METATYPE(Screen)

/// Every control of the terminal and its dialogs has a name a screen reader reads out and
/// tests find it by; the feedback banner announces its messages.
class TestAccessibleNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlHasAName_data();
    void everyControlHasAName();
    void numpadKeysAreNamedForWhatTheyDo();
    void feedbackIsAnnouncedAsAnAlert();

private:
    bool reach(Screen screen);
    bool identify();
    bool openPanel(const char *button);
    bool openAdminMenu();
    bool openSettingsPage();

    std::unique_ptr<DemoTerminal> _terminal;
    /// The setup dialog's run; it ends when the dialog closes.
    std::optional<QCoro::Task<bool>> _setup;
};

void TestAccessibleNames::initTestCase()
{
    // The time zone is fixed, and tzset makes the C library read it again, so the demo's times do
    // not depend on the machine.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The dark theme is applied once, for every test in this file.
    TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
}

void TestAccessibleNames::init()
{
    QString error;
    // The demo starts at a fixed point in time. On failure, error says why, and the message shows
    // it.
    _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &error);
    QVERIFY2(_terminal, qPrintable(error));
    // The settings page is built from the terminal's own page and services; openSettingsPage
    // relies on this.
    _terminal->setSettingsPage(
        [this] { return SettingsPage::show(&_terminal->page(), _terminal->services()); });
    QVERIFY(_terminal->open(_terminal->baseSettings()));
}

void TestAccessibleNames::cleanup()
{
    // The flows that opened the dialogs wait for them; they have to see them close.
    for (int round = 0; round < 5; ++round) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible()) {
                dialog->reject();
            }
        }
        QTest::qWait(100);
    }
    QTest::qWait(400);
    // The setup run is dropped before the terminal whose page and settings it was given.
    _setup.reset();
    _terminal.reset();
}

bool TestAccessibleNames::identify()
{
    // Types 4711 on the number entry and presses Enter, then waits until that employee is shown.
    _terminal->typeAndEnter(QStringLiteral("4711"));
    return _terminal->waitForEmployee(4711);
}

bool TestAccessibleNames::openPanel(const char *button)
{
    // Panels open only for an identified employee, and they fail if the named button cannot be
    // tapped.
    if (!identify() || !_terminal->tap(button)) {
        return false;
    }
    // Its loads fill the panel with the controls to check.
    return QTest::qWaitFor([] { return shown<QDialog>() != nullptr; }, 5000)
        && QTest::qWaitFor([this] { return !_terminal->state().loading().isLoading(); }, 10000);
}

bool TestAccessibleNames::openAdminMenu()
{
    // After the gate appears, the digits 9157 are clicked on its numpad, found as numpadKey plus
    // the digit, and then submitted.
    _terminal->state().admin().openAdminMenu();
    if (!QTest::qWaitFor([] { return shown<AdminGate>() != nullptr; }, 5000)) {
        return false;
    }
    AdminGate *gate = shown<AdminGate>();
    for (const QChar digit : QStringLiteral("9157")) {
        QTest::mouseClick(
            gate->findChild<QPushButton *>(QStringLiteral("numpadKey") + digit), Qt::LeftButton);
    }
    QTest::mouseClick(
        gate->findChild<QPushButton *>(QStringLiteral("numpadSubmit")), Qt::LeftButton);
    return QTest::qWaitFor([] { return shown<AdminMenu>() != nullptr; }, 5000);
}

bool TestAccessibleNames::openSettingsPage()
{
    if (!openAdminMenu()) {
        return false;
    }
    // openAdminMenu has just waited for the menu, so shown<AdminMenu>() is not null here.
    auto *settings
        = shown<AdminMenu>()->findChild<QPushButton *>(QStringLiteral("adminMenuSettings"));
    if (!settings) {
        return false;
    }
    QTest::mouseClick(settings, Qt::LeftButton);
    return QTest::qWaitFor([] { return shown<SettingsPage>() != nullptr; }, 5000);
}

bool TestAccessibleNames::reach(Screen screen)
{
    switch (screen) {
    case Screen::numberEntry:
        return true;
    case Screen::employeeView:
        return identify();
    case Screen::weekPanel:
        return openPanel("weekButton");
    case Screen::monthPanel:
        return openPanel("monthButton");
    case Screen::accountPanel:
        return openPanel("accountButton");
    case Screen::pastEntry:
        return openPanel("pastEntryButton");
    case Screen::presenceBoard:
        return openPanel("presenceBoardButton");
    case Screen::adminGate:
        // This stops at the gate, without entering any digits.
        _terminal->state().admin().openAdminMenu();
        return QTest::qWaitFor([] { return shown<AdminGate>() != nullptr; }, 5000);
    case Screen::adminMenu:
        return openAdminMenu();
    case Screen::settingsPage:
        return openSettingsPage();
    case Screen::apiCheckPage: {
        if (!openSettingsPage()) {
            return false;
        }
        auto *check = shown<SettingsPage>()->findChild<QPushButton *>(QStringLiteral("apiTest"));
        if (!check) {
            return false;
        }
        QTest::mouseClick(check, Qt::LeftButton);
        // Its buttons are enabled once the run is over.
        return QTest::qWaitFor([] { return shown<ApiTestPage>() != nullptr; }, 5000)
            && QTest::qWaitFor([] { return !shown<ApiTestPage>()->running(); }, 120000);
    }
    case Screen::connectionHelp:
        _terminal->state().admin().openConnectionHelp();
        return QTest::qWaitFor([] { return shown<ConnectionHelpDialog>() != nullptr; }, 5000);
    case Screen::setupDialog:
        // The dialog's run is kept alive in _setup until cleanup, after the dialog has closed.
        _setup.emplace(SetupDialog::show(&_terminal->page(), _terminal->settings()));
        return QTest::qWaitFor([] { return shown<SetupDialog>() != nullptr; }, 5000);
    }
    // Reached only for a value outside the enum.
    return false;
}

void TestAccessibleNames::everyControlHasAName_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::newRow("number entry") << Screen::numberEntry;
    QTest::newRow("employee view") << Screen::employeeView;
    QTest::newRow("week panel") << Screen::weekPanel;
    QTest::newRow("month panel") << Screen::monthPanel;
    QTest::newRow("account panel") << Screen::accountPanel;
    QTest::newRow("past entry") << Screen::pastEntry;
    QTest::newRow("presence board") << Screen::presenceBoard;
    QTest::newRow("admin gate") << Screen::adminGate;
    QTest::newRow("admin menu") << Screen::adminMenu;
    QTest::newRow("settings page") << Screen::settingsPage;
    QTest::newRow("API check page") << Screen::apiCheckPage;
    QTest::newRow("connection help") << Screen::connectionHelp;
    QTest::newRow("setup dialog") << Screen::setupDialog;
}

void TestAccessibleNames::everyControlHasAName()
{
    QFETCH(Screen, screen);
    QVERIFY(reach(screen));
    // The short wait lets the screen settle before its controls are checked.
    QTest::qWait(200);
    const QStringList unnamed = unnamedControls();
    // On failure, each unnamed control appears on its own line.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
}

void TestAccessibleNames::numpadKeysAreNamedForWhatTheyDo()
{
    const QList<QPair<const char *, QString>> keys = {
        { "numpadKey1", QStringLiteral("1") },
        { "numpadKey9", QStringLiteral("9") },
        { "numpadKey0", QStringLiteral("0") },
        { "numpadClear", QStringLiteral("Löschen") },
        { "numpadBackspace", QStringLiteral("Zurück") },
        { "numpadSubmit", QStringLiteral("Weiter") },
    };
    for (const auto &[key, name] : keys) {
        // Keys are found by object name on the number entry screen, which needs no navigation.
        QWidget *widget = _terminal->child(key);
        QVERIFY2(widget, key);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->role(), QAccessible::PushButton);
    }
}

void TestAccessibleNames::feedbackIsAnnouncedAsAnAlert()
{
    // Screen readers speak an alert when it appears, and read its name: the message.
    auto *banner = _terminal->page().findChild<FeedbackBanner *>();
    QVERIFY(banner);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(banner);
    QCOMPARE(accessible->role(), QAccessible::AlertMessage);
    // An empty number confirmed with Enter produces feedback, which the banner then shows.
    _terminal->typeAndEnter(QString());
    QTRY_VERIFY(_terminal->state().feedback().has_value());
    QCOMPARE(accessible->text(QAccessible::Name), _terminal->state().feedback()->message());
    // The banner's description carries the feedback's detail.
    QCOMPARE(accessible->text(QAccessible::Description), _terminal->state().feedback()->detail());
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
