/*
 * Drives the setup dialog through its widgets, found by object name, against a simulated HTTP
 * server, and checks what ends up in the settings controller. Each test slot gets a fresh profile,
 * server, controller and host screen from init, and cleanup releases them again. A test opens the
 * dialog with openSetup, which returns a coroutine task at once. It then clicks or types as a user
 * would and awaits that task with blockingWait. The task yields true when the dialog closed
 * through Save and false when it closed through Later.
 */
#include "config/memory_secure_store.h"
#include "config/settings_controller.h"
#include "config/settings_transfer.h"
#include "dialog_screen.h"
#include "http/sim_http_server.h"
#include "platform/app_paths.h"
#include "service_login.h"
#include "test_profile.h"
#include "ui/admin/setup_dialog.h"
#include "util/blocking_wait.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Compared verbatim with the result label, so any change to the dialog's wording breaks the tests
// that expect a successful connection.
const QString kSuccess = QStringLiteral("Verbindung erfolgreich — angemeldet als Terminal.");

/// An address on 127.0.0.1 where nothing listens.
QString deadAddress()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes when it goes out of scope at
    // return, so nothing is listening on the returned address afterwards.
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}

} // namespace

class TestSetupDialog : public QObject
{
    Q_OBJECT

private:
    // All four are created anew in init and released in cleanup, so no state carries over between
    // test slots.
    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<SimHttpServer> _server;
    std::unique_ptr<SettingsController> _controller;
    std::unique_ptr<QWidget> _screen;

    // The stored settings are saved before the dialog opens, so the dialog starts from them. A
    // second call replaces the controller that init created.
    void startController(const TerminalSettings &stored)
    {
        _controller = blockingWait(SettingsController::load(std::make_shared<MemorySecureStore>()));
        blockingWait(_controller->save(stored));
    }
    /// The plain settings as the next start would read them.
    static QByteArray storedText()
    {
        // A separate controller is loaded here, so what it reports is what was persisted, not what
        // _controller holds in memory.
        return blockingWait(SettingsController::load(std::make_shared<MemorySecureStore>()))
            ->current()
            .toJsonText();
    }
    QCoro::Task<bool> openSetup()
    {
        // The short timeouts keep a failing connection test within the waits of the QTRY_ macros.
        return SetupDialog::show(_screen.get(), *_controller,
            ConnectionTestOptions{ .pingTimeout = 3s, .requestTimeout = 3s, .clock = Clock() });
    }
    SetupDialog *dialog() const { return _screen->findChild<SetupDialog *>(); }
    QLineEdit *field(const char *name) const
    {
        // Lookups go by object name and return null when nothing matches, so renaming a widget in
        // the dialog makes these tests dereference null.
        return dialog()->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QWidget *part(const char *name) const
    {
        return dialog()->findChild<QWidget *>(QString::fromLatin1(name));
    }
    void click(const char *name) const { QTest::mouseClick(part(name), Qt::LeftButton); }
    void retype(const char *name, const QString &text) const
    {
        // Clearing first makes the simulated typing replace the old text instead of appending to
        // it.
        field(name)->clear();
        QTest::keyClicks(field(name), text);
    }
    QString resultText() const
    {
        auto *text = dialog()->findChild<QLabel *>(QStringLiteral("setupResultText"));
        // Returns an empty string while the result panel is hidden, so a stale label text does not
        // count as a result.
        return part("setupResult")->isVisible() ? text->text() : QString();
    }

private Q_SLOTS:
    void init()
    {
        _profile = std::make_unique<TestProfile>();
        _server = std::make_unique<SimHttpServer>();
        // The zero check shows the server got a listening port.
        QVERIFY(_server->listen() != 0);
        // Ping, login and user rights all answer with success, so a connection test against this
        // server succeeds.
        _server->script(
            QStringLiteral("/api/ping"), SimScript::answer(200, R"({"version":"7.3.0"})"));
        _server->script(QStringLiteral("/api/login"), SimScript::answer(200, serviceLoginAnswer()));
        _server->script(QStringLiteral("/api/userrights"), SimScript::answer(200, "[]"));
        // An empty base URL gives the dialog the blank state of a first start.
        startController(TerminalSettings().withBaseUrl(QString()));
        _screen = showDialogScreen(QSize(1024, 900));
    }
    void cleanup()
    {
        // The screen goes first, so the dialog is gone before the controller it was shown with is
        // released.
        _screen.reset();
        _controller.reset();
        _server.reset();
        _profile.reset();
    }

    void testNormalisesAndSaveKeepsThePassword()
    {
        QCoro::Task<bool> asking = openSetup();
        QCOMPARE(dialog()->focusWidget(), field("baseUrlField"));
        // No scheme and a trailing slash. After the successful test the field must show the
        // server's own baseUrl form.
        const QString typed = QStringLiteral("127.0.0.1:%1/").arg(_server->port());
        retype("baseUrlField", typed);
        retype("serviceUserField", QStringLiteral(" terminal "));
        retype("servicePasswordField", QStringLiteral(" geheim"));
        // Pressing Return in the password field is what starts the connection test here.
        QTest::keyClick(field("servicePasswordField"), Qt::Key_Return);

        QTRY_COMPARE(resultText(), kSuccess);
        QCOMPARE(field("baseUrlField")->text(), _server->baseUrl());
        click("setupSave");
        QVERIFY(blockingWait(std::move(asking)));

        const TerminalSettings saved = _controller->current();
        QCOMPARE(saved.baseUrl(), _server->baseUrl());
        // The user name " terminal " is stored trimmed as "terminal", while the password keeps its
        // leading space.
        QCOMPARE(saved.serviceUser(), QStringLiteral("terminal"));
        QCOMPARE(saved.servicePassword(), QStringLiteral(" geheim"));
    }

    void failedTestStillAllowsSaving()
    {
        QCoro::Task<bool> asking = openSetup();
        // The connection attempt fails, yet Save must still close the dialog with true and keep
        // the typed password.
        retype("baseUrlField", deadAddress());
        retype("servicePasswordField", QStringLiteral("geheim"));
        click("setupTest");
        QTRY_VERIFY(!resultText().isEmpty());
        QVERIFY(resultText() != kSuccess);
        click("setupSave");
        QVERIFY(blockingWait(std::move(asking)));
        QCOMPARE(_controller->current().servicePassword(), QStringLiteral("geheim"));
    }

    void switchedOffApiLoginSavesEmptyFields()
    {
        // Because API user and key are set, the dialog opens with the API-login switch checked.
        startController(TerminalSettings()
                            .withBaseUrl(_server->baseUrl())
                            .withServicePassword(QStringLiteral("geheim"))
                            .withApiUser(QStringLiteral("api"))
                            .withApiPassword(QStringLiteral("api-geheim"))
                            .withApiKey(QStringLiteral("{KEY}")));
        QCoro::Task<bool> asking = openSetup();
        auto *apiLogin = dialog()->findChild<QCheckBox *>(QStringLiteral("apiLoginSwitch"));
        QVERIFY(apiLogin->isChecked());
        QCOMPARE(field("apiUserField")->text(), QStringLiteral("api"));
        // Switching it off hides the fields but keeps their text. Only the save clears API user
        // and password, while the API key stays because its own switch was not touched.
        QTest::keyClick(apiLogin, Qt::Key_Space);
        QVERIFY(!field("apiUserField")->isVisible());
        QCOMPARE(field("apiUserField")->text(), QStringLiteral("api"));

        click("setupSave");
        QVERIFY(blockingWait(std::move(asking)));
        QCOMPARE(_controller->current().apiUser(), QString());
        QCOMPARE(_controller->current().apiPassword(), QString());
        QCOMPARE(_controller->current().apiKey(), QStringLiteral("{KEY}"));
    }

    void requiredFieldsStopTheSave_data()
    {
        // Each row names one error label and the message it must show after the same failing save.
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("message");
        QTest::newRow("address") << "baseUrlError"
                                 << "Bitte die Serveradresse eintragen.";
        QTest::newRow("user") << "serviceUserError"
                              << "Bitte den Benutzernamen eintragen.";
        QTest::newRow("password") << "servicePasswordError"
                                  << "Bitte das Kennwort eintragen.";
        QTest::newRow("API user") << "apiUserError"
                                  << "Bitte den Benutzer des API-Logins eintragen.";
        QTest::newRow("API key") << "apiKeyError"
                                 << "Bitte den API-Key eintragen.";
    }

    void requiredFieldsStopTheSave()
    {
        QFETCH(QString, errorName);
        QFETCH(QString, message);
        QCoro::Task<bool> asking = openSetup();
        // Three spaces count as empty once trimmed. The base URL and password are empty from init,
        // and toggling both API switches leaves their empty fields required. One Save therefore
        // raises all five errors, and each row checks one of them.
        retype("serviceUserField", QStringLiteral("   "));
        QTest::keyClick(
            dialog()->findChild<QCheckBox *>(QStringLiteral("apiLoginSwitch")), Qt::Key_Space);
        QTest::keyClick(
            dialog()->findChild<QCheckBox *>(QStringLiteral("apiKeySwitch")), Qt::Key_Space);
        click("setupSave");

        auto *error = dialog()->findChild<QLabel *>(errorName);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), message);
        QVERIFY(dialog()->isVisible());
        // The dialog stays open after the refused save, so only Later ends it, which yields false.
        click("setupLater");
        QVERIFY(!blockingWait(std::move(asking)));
    }

    void laterChangesNothing()
    {
        const TerminalSettings before = _controller->current();
        const QByteArray storedBefore = storedText();
        QCoro::Task<bool> asking = openSetup();
        retype("baseUrlField", _server->baseUrl());
        retype("servicePasswordField", QStringLiteral("geheim"));
        click("setupLater");
        QVERIFY(!blockingWait(std::move(asking)));
        // Both the in-memory settings and the persisted text must be unchanged after Later.
        QVERIFY(_controller->current() == before);
        QCOMPARE(storedText(), storedBefore);
    }

    void refusedImportLeavesTheFields()
    {
        const QString path = _profile->filePath(QStringLiteral("kaputt.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Valid JSON, but it lacks what an export of this terminal contains, so the import is
        // refused.
        file.write(R"({"theme":"light"})");
        file.close();

        QCoro::Task<bool> asking = openSetup();
        retype("baseUrlField", QStringLiteral("zeit.example"));
        dialog()->importFile(path);
        auto *snackBar = dialog()->findChild<QLabel *>(QStringLiteral("setupSnackBar"));
        QVERIFY(snackBar->isVisible());
        QCOMPARE(
            snackBar->text(), QStringLiteral("Das ist keine Einstellungsdatei dieses Terminals."));
        // A refused import leaves the typed address and the import button's label untouched.
        QCOMPARE(field("baseUrlField")->text(), QStringLiteral("zeit.example"));
        QCOMPARE(qobject_cast<QPushButton *>(part("setupImport"))->text(),
            QStringLiteral("Einstellungen aus Exportdatei übernehmen …"));

        // A missing file logs a warning starting with "Exportdatei"; declaring it here marks it as
        // expected.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Exportdatei")));
        dialog()->importFile(_profile->filePath(QStringLiteral("fehlt.json")));
        QVERIFY(snackBar->isVisible());
        click("setupLater");
        QVERIFY(!blockingWait(std::move(asking)));
    }

    void importedSettingsAreSavedWithTheTypedPassword()
    {
        const TerminalSettings exported = TerminalSettings()
                                              .withBaseUrl(_server->baseUrl())
                                              .withServiceUser(QStringLiteral("terminal"))
                                              .withApiUser(QStringLiteral("api"))
                                              .withThemeName(QStringLiteral("light"))
                                              .withWorkplaceName(QStringLiteral("Halle 2"))
                                              .withShowWeekButton(false);
        const QString path = _profile->filePath(QStringLiteral("qvdazevodiro-einstellungen.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is written through the same export function the terminal uses, with the current
        // time as its timestamp.
        file.write(SettingsTransfer::exportText(exported, QDateTime::currentDateTime()).toUtf8());
        file.close();

        QCoro::Task<bool> asking = openSetup();
        dialog()->importFile(path);
        // The button label switches to a reminder, and the fields and the API switch are filled
        // from the file. The passwords still have to be typed.
        QCOMPARE(qobject_cast<QPushButton *>(part("setupImport"))->text(),
            QStringLiteral("Exportdatei übernommen — Kennwort noch eintragen"));
        QCOMPARE(field("baseUrlField")->text(), _server->baseUrl());
        QCOMPARE(field("apiUserField")->text(), QStringLiteral("api"));
        QVERIFY(dialog()->findChild<QCheckBox *>(QStringLiteral("apiLoginSwitch"))->isChecked());
        retype("servicePasswordField", QStringLiteral("geheim"));
        retype("apiPasswordField", QStringLiteral("api-geheim"));
        click("setupSave");
        QVERIFY(blockingWait(std::move(asking)));

        const TerminalSettings saved = _controller->current();
        // Settings the dialog has no fields for, such as theme, workplace and week button, come
        // from the import and survive the save.
        QCOMPARE(saved.themeName(), QStringLiteral("light"));
        QCOMPARE(saved.workplaceName(), QStringLiteral("Halle 2"));
        QVERIFY(!saved.showWeekButton());
        QCOMPARE(saved.servicePassword(), QStringLiteral("geheim"));
        QCOMPARE(saved.apiPassword(), QStringLiteral("api-geheim"));
    }

    void closingLineNamesTheInitialPin()
    {
        // The PIN stored under this preferences key must appear inside the closing line's text.
        AppPaths::openPreferences()->setValue(QStringLiteral("initial_admin_pin"), "4711");
        QCoro::Task<bool> asking = openSetup();
        QCOMPARE(dialog()->findChild<QLabel *>(QStringLiteral("setupClosingLine"))->text(),
            QStringLiteral("Weitere Einstellungen später über einen langen Druck auf die Uhrzeit. "
                           "Die Administrator-PIN lautet zunächst 4711 und sollte dort geändert "
                           "werden."));
        click("setupLater");
        QVERIFY(!blockingWait(std::move(asking)));
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSetupDialog)
#include "test_setup_dialog.moc"
