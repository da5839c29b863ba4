#include "config/section_store.h"
#include "config/settings_transfer.h"
#include "demo_terminal.h"
#include "services/connection_monitor.h"
#include "services/pending_punch.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "ui/admin/admin_gate.h"
#include "ui/admin/api_test_page.h"
#include "ui/admin/change_pin_dialog.h"
#include "ui/admin/confirm_dialog.h"
#include "ui/admin/nfc_tile.h"
#include "ui/admin/settings_page.h"
#include "ui/admin/settings_section.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_palette.h"
#include "ui/theme/terminal_theme.h"
#include "ui/widgets/terminal_icon.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const QString kSaved = QStringLiteral("Einstellungen gespeichert.");
const QString kForeign = QStringLiteral("Das ist keine Einstellungsdatei dieses Terminals.");

/// An address on 127.0.0.1 where nothing listens.
QString deadAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
}

} // namespace

class TestSettingsPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DemoTerminal> _terminal;
    QTemporaryDir _files;

    template <typename Dialog>
    Dialog *shown() const
    {
        for (Dialog *dialog : _terminal->page().findChildren<Dialog *>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
    SettingsPage *page() const { return shown<SettingsPage>(); }
    template <typename Widget = QWidget>
    Widget *part(const QString &name) const
    {
        return page()->findChild<Widget *>(name);
    }
    QLineEdit *field(const QString &name) const { return part<QLineEdit>(name + "Field"); }
    QLabel *error(const QString &name) const { return part<QLabel>(name + "Error"); }
    void click(const QString &name) const
    {
        QWidget *target = part(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(target, Qt::LeftButton);
    }
    /// A tap on a switch's box, where a finger would press.
    void toggle(const QString &name) const
    {
        QWidget *target = part(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
    }
    void retype(const QString &name, const QString &text) const
    {
        field(name)->clear();
        QTest::keyClicks(field(name), text);
    }
    QPushButton *saveButton() const { return part<QPushButton>(QStringLiteral("settingsSave")); }
    QString snackBar() const
    {
        auto *bar = part<QLabel>(QStringLiteral("snackBar"));
        return bar->isVisible() ? bar->text() : QString();
    }
    SettingsSection *section(const QString &title) const
    {
        for (SettingsSection *section : page()->findChildren<SettingsSection *>()) {
            if (section->title() == title) {
                return section;
            }
        }
        return nullptr;
    }
    /// The plain settings and the secrets as stored.
    QString stored() const
    {
        const TerminalSettings current = _terminal->settings().current();
        return QString::fromUtf8(current.toJsonText()) + current.servicePassword()
            + current.apiPassword() + current.apiKey();
    }
    QString logText() const
    {
        QFile file(_terminal->state().log().currentFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    int requestsOf(const QString &key) const
    {
        return int(_terminal->server().requestsFor(key).size());
    }

    /// The way in from the connection help: the PIN, then the page.
    bool openPage()
    {
        _terminal->state().admin().openSettingsWithPin();
        if (!QTest::qWaitFor([this] { return shown<AdminGate>() != nullptr; }, 5000)) {
            return false;
        }
        AdminGate *gate = shown<AdminGate>();
        for (const QChar digit : QStringLiteral("9157")) {
            QTest::mouseClick(gate->findChild<QPushButton *>(QStringLiteral("numpadKey") + digit),
                Qt::LeftButton);
        }
        QTest::mouseClick(
            gate->findChild<QPushButton *>(QStringLiteral("numpadSubmit")), Qt::LeftButton);
        return QTest::qWaitFor([this] { return page() != nullptr; }, 5000);
    }
    bool waitForSaved()
    {
        return QTest::qWaitFor(
            [this] {
                const auto &feedback = _terminal->state().feedback();
                return page() == nullptr && feedback && feedback->message() == kSaved;
            },
            10000);
    }
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = _files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    void identify4711()
    {
        _terminal->typeAndEnter(QStringLiteral("4711"));
        QVERIFY(_terminal->waitForEmployee(4711));
        QVERIFY(_terminal->returnToNumberEntry());
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
    }
    void init()
    {
        QString problem;
        _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &problem);
        QVERIFY2(_terminal, qPrintable(problem));
        _terminal->setSettingsPage(
            [this] { return SettingsPage::show(&_terminal->page(), _terminal->services()); });
        QVERIFY(_terminal->open(_terminal->baseSettings()));
        QTRY_COMPARE_WITH_TIMEOUT(
            _terminal->state().connection().state(), ConnectionState::online, 10000);
    }
    void cleanup()
    {
        // The flow that opened the page waits for it; it has to see it close.
        if (SettingsPage *open = page()) {
            open->reject();
        }
        // Background loads for the last employee shown end before the screen does.
        QTest::qWait(400);
        _terminal.reset();
    }

    void everySectionInOrder()
    {
        QVERIFY(openPage());
        QStringList titles;
        for (SettingsSection *section : page()->findChildren<SettingsSection *>()) {
            titles.append(section->title());
        }
        QCOMPARE(titles,
            QStringList({ "Verbindung zum RADivudAzavod", "Systemkonto für die Stempelungen",
                "Buchungen dieses Terminals", "Erscheinungsbild", "Bedienung", "Protokoll",
                "Mitarbeiter", "Prüfung", "Aktualisierung", "Überwachung", "Zugang",
                "Sichern und Übertragen" }));
        // Nothing touched: nothing to save, and closing asks nothing.
        QCOMPARE(saveButton()->text(), QStringLiteral("Nichts geändert"));
        QVERIFY(!saveButton()->isEnabled());
        QTRY_VERIFY(part(QStringLiteral("defaultPinWarning"))->isVisible());
        QCOMPARE(field(QStringLiteral("servicePassword"))->echoMode(), QLineEdit::Password);
        click(QStringLiteral("servicePasswordToggle"));
        QCOMPARE(field(QStringLiteral("servicePassword"))->echoMode(), QLineEdit::Normal);
        QCOMPARE(part<QToolButton>(QStringLiteral("servicePasswordToggle"))->toolTip(),
            QStringLiteral("Kennwort verbergen"));
        click(QStringLiteral("settingsClose"));
        QTRY_VERIFY(page() == nullptr);
        QVERIFY(!shown<ConfirmDialog>());
        QVERIFY(!logText().contains(QStringLiteral("Einstellungen gespeichert")));
    }

    void rulesRefuseBadValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString address = QStringLiteral("Die Serveradresse darf keine Zugangsdaten "
                                               "enthalten — bitte den API-Login verwenden.");
        QTest::newRow("empty address") << "baseUrl"
                                       << "   "
                                       << "Bitte die Serveradresse eintragen.";
        QTest::newRow("address with spaces")
            << "baseUrl"
            << "http://10.0.0.1 :9000"
            << "Die Serveradresse darf keine Leerzeichen enthalten.";
        QTest::newRow("address with user and password")
            << "baseUrl"
            << "http://admin:Geheim42@127.0.0.1:9000" << address;
        QTest::newRow("address with user and password, no scheme")
            << "baseUrl"
            << "admin:Geheim42@127.0.0.1:9000" << address;
        QTest::newRow("blank service user")
            << "serviceUser"
            << "  "
            << "Bitte den Benutzernamen des Systemkontos eintragen.";
        QTest::newRow("empty service password") << "servicePassword"
                                                << ""
                                                << "Bitte das Kennwort des Systemkontos eintragen.";
        QTest::newRow("check interval too short") << "checkInterval"
                                                  << "9"
                                                  << "Bitte 10 bis 3600 Sekunden angeben.";
        QTest::newRow("check interval too long") << "checkInterval"
                                                 << "3601"
                                                 << "Bitte 10 bis 3600 Sekunden angeben.";
        QTest::newRow("no tries") << "loginLockTries"
                                  << "0"
                                  << "Bitte 1 bis 10 Versuche angeben.";
        QTest::newRow("too many tries") << "loginLockTries"
                                        << "11"
                                        << "Bitte 1 bis 10 Versuche angeben.";
        QTest::newRow("lock too short") << "loginLockSeconds"
                                        << "4"
                                        << "Bitte 5 bis 600 Sekunden angeben.";
        QTest::newRow("dimming too late") << "dimAfter"
                                          << "241"
                                          << "Bitte 0 bis 240 Minuten angeben.";
        QTest::newRow("session time-out of 4") << "sessionTimeout"
                                               << "4"
                                               << "Bitte mindestens 5 Sekunden angeben.";
        QTest::newRow("unknown time zone")
            << "timezone"
            << "Europe/Nirgendwo"
            << "Bitte einen gültigen Zeitzonennamen angeben, z. B. Europe/Berlin.";
    }
    void rulesRefuseBadValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QString before = stored();
        QVERIFY(openPage());
        // A folded section does not hide the message: the save unfolds every section.
        click(QStringLiteral("sectionHeader"));
        retype(name, typed);
        click(QStringLiteral("settingsSave"));
        QTRY_VERIFY(error(name)->isVisible());
        QCOMPARE(error(name)->text(), message);
        QVERIFY(!message.contains(QStringLiteral("Geheim42")));
        QVERIFY(page()->isVisible());
        QCOMPARE(stored(), before);
        QVERIFY(!logText().contains(QStringLiteral("Geheim42")));
    }

    void numberFieldsTakeDigitsOnly()
    {
        QVERIFY(openPage());
        for (const char *name : { "checkInterval", "loginLockTries", "loginLockSeconds", "dimAfter",
                 "sessionTimeout" }) {
            QLineEdit *edit = field(QString::fromLatin1(name));
            const QString before = edit->text();
            // What a paste does: the validator refuses the text as a whole.
            edit->insert(QStringLiteral("12ab"));
            QCOMPARE(edit->text(), before);
            QTest::keyClicks(edit, QStringLiteral("x-"));
            QCOMPARE(edit->text(), before);
        }
        QCOMPARE(saveButton()->text(), QStringLiteral("Nichts geändert"));
    }

    void saveButtonFollowsEveryKeystroke()
    {
        QVERIFY(openPage());
        QTest::keyClicks(field(QStringLiteral("timezone")), QStringLiteral("x"));
        QCOMPARE(saveButton()->text(), QStringLiteral("Speichern"));
        QVERIFY(saveButton()->isEnabled());
        QTest::keyClick(field(QStringLiteral("timezone")), Qt::Key_Backspace);
        QCOMPARE(saveButton()->text(), QStringLiteral("Nichts geändert"));
        QVERIFY(!saveButton()->isEnabled());
        // A blank at the end of a name is trimmed away: still nothing changed.
        QTest::keyClicks(field(QStringLiteral("serviceUser")), QStringLiteral(" "));
        QVERIFY(!saveButton()->isEnabled());
        toggle(QStringLiteral("soundSwitch"));
        QVERIFY(saveButton()->isEnabled());
        toggle(QStringLiteral("soundSwitch"));
        QVERIFY(!saveButton()->isEnabled());
    }

    void closingWithoutSavingChangesNothing()
    {
        const QString before = stored();
        QVERIFY(openPage());
        retype(QStringLiteral("baseUrl"), deadAddress());
        retype(QStringLiteral("servicePassword"), QStringLiteral("anders"));
        toggle(QStringLiteral("kioskSwitch"));
        click(QStringLiteral("themeChip_light"));
        click(QStringLiteral("settingsClose"));
        QTRY_VERIFY(shown<ConfirmDialog>());
        QCOMPARE(
            shown<ConfirmDialog>()->findChild<QLabel *>(QStringLiteral("confirmTitle"))->text(),
            QStringLiteral("Änderungen verwerfen?"));
        // "Abbrechen" keeps the page with its values.
        QTest::mouseClick(
            shown<ConfirmDialog>()->findChild<QPushButton *>(QStringLiteral("confirmCancel")),
            Qt::LeftButton);
        QTRY_VERIFY(!shown<ConfirmDialog>());
        QVERIFY(page());
        QCOMPARE(field(QStringLiteral("servicePassword"))->text(), QStringLiteral("anders"));
        click(QStringLiteral("settingsClose"));
        QTRY_VERIFY(shown<ConfirmDialog>());
        QTest::mouseClick(
            shown<ConfirmDialog>()->findChild<QPushButton *>(QStringLiteral("confirmAccept")),
            Qt::LeftButton);
        QTRY_VERIFY(page() == nullptr);
        QCOMPARE(stored(), before);
        QVERIFY(!_terminal->state().feedback());
        QVERIFY(!logText().contains(QStringLiteral("Einstellungen gespeichert")));
        // The next opening starts from the stored values again.
        QVERIFY(openPage());
        QCOMPARE(
            field(QStringLiteral("baseUrl"))->text(), _terminal->settings().current().baseUrl());
    }

    void onlyTheThemeKeepsTheLogin()
    {
        identify4711();
        const int logins = requestsOf(QStringLiteral("/api/login"));
        const int pings = requestsOf(QStringLiteral("/api/ping"));
        QVERIFY(openPage());
        QVERIFY(page()->palette().color(QPalette::Window).lightness() < 128);
        click(QStringLiteral("themeChip_light"));
        // The page shows the chosen theme before it is saved, also below its scrolled body.
        QVERIFY(page()->palette().color(QPalette::Window).lightness() > 128);
        const QWidget *viewport = part<QScrollArea>(QStringLiteral("settingsScroll"))->viewport();
        const QImage drawn = page()->grab().toImage();
        QVERIFY(drawn.pixelColor(viewport->mapTo(page(), QPoint(2, 2))).lightness() > 128);
        // Check boxes and the scroll bar are drawn from the new palette, icons in its colours.
        const auto light = [](const QWidget *widget, QPalette::ColorRole role) {
            return widget->palette().color(role).lightness() > 128;
        };
        QVERIFY(light(part<QCheckBox>(QStringLiteral("showLogoSwitch")), QPalette::Base));
        QVERIFY(light(part<QScrollArea>(QStringLiteral("settingsScroll"))->verticalScrollBar(),
            QPalette::Button));
        QCOMPARE(part<QToolButton>(QStringLiteral("settingsClose"))->icon().pixmap(24).toImage(),
            TerminalIcon::icon(
                QStringLiteral("close"), TerminalPalette::forTheme(AppTheme::light).text())
                .pixmap(24)
                .toImage());
        QCOMPARE(saveButton()->text(), QStringLiteral("Speichern"));
        click(QStringLiteral("settingsSave"));
        QVERIFY(waitForSaved());
        QCOMPARE(_terminal->settings().current().themeName(), appThemeName(AppTheme::light));
        QVERIFY(!_terminal->settings().connectionChanged());
        // No check at once, no new login for the next employee.
        QCOMPARE(requestsOf(QStringLiteral("/api/ping")), pings);
        identify4711();
        QCOMPARE(requestsOf(QStringLiteral("/api/login")), logins);
        QVERIFY(logText().contains(QStringLiteral("Einstellungen gespeichert")));
    }

    void changedAddressDropsTheLoginAndChecksTheConnection()
    {
        identify4711();
        const int logins = requestsOf(QStringLiteral("/api/login"));
        const int pings = requestsOf(QStringLiteral("/api/ping"));
        QVERIFY(openPage());
        // Typed without a scheme, with blanks and trailing slashes: stored normalised.
        retype(QStringLiteral("baseUrl"),
            QStringLiteral("  localhost:%1//  ").arg(_terminal->server().port()));
        click(QStringLiteral("settingsSave"));
        QVERIFY(waitForSaved());
        QCOMPARE(_terminal->settings().current().baseUrl(),
            QStringLiteral("http://localhost:%1").arg(_terminal->server().port()));
        QVERIFY(_terminal->settings().connectionChanged());
        QVERIFY(requestsOf(QStringLiteral("/api/ping")) > pings);
        identify4711();
        QVERIFY(requestsOf(QStringLiteral("/api/login")) > logins);
    }

    void switchedOffApiLoginSavesEmptyCredentials()
    {
        blockingWait(
            _terminal->settings().save(_terminal->settings()
                                           .current()
                                           .withApiUser(QStringLiteral("api"))
                                           .withApiPassword(QStringLiteral("api-geheim"))));
        QVERIFY(openPage());
        toggle(QStringLiteral("apiLoginSwitch"));
        QVERIFY(saveButton()->isEnabled());
        click(QStringLiteral("settingsSave"));
        QTRY_VERIFY(page() == nullptr);
        QCOMPARE(_terminal->settings().current().apiUser(), QString());
        QCOMPARE(_terminal->settings().current().apiPassword(), QString());
    }

    void hiddenLockFieldsAreNotCheckedAndFallBack()
    {
        blockingWait(_terminal->settings().save(
            _terminal->settings().current().withLoginLockTries(5).withLoginLockSeconds(60)));
        QVERIFY(openPage());
        retype(QStringLiteral("loginLockTries"), QString());
        retype(QStringLiteral("loginLockSeconds"), QString());
        toggle(QStringLiteral("loginLockSwitch"));
        QVERIFY(!field(QStringLiteral("loginLockTries"))->isVisibleTo(page()));
        click(QStringLiteral("settingsSave"));
        QVERIFY(waitForSaved());
        const TerminalSettings saved = _terminal->settings().current();
        QVERIFY(!saved.loginLockEnabled());
        QCOMPARE(saved.loginLockTries(), 3);
        QCOMPARE(saved.loginLockSeconds(), 30);
    }

    void nfcSwitchWorksOnlyWithAReadyReader()
    {
        blockingWait(
            _terminal->settings().save(_terminal->settings().current().withNfcEnabled(true)));
        QVERIFY(openPage());
        auto *tile = part<NfcTile>(QStringLiteral("nfcTile"));
        auto *nfc = part<QCheckBox>(QStringLiteral("nfcSwitch"));
        auto *subtitle = part<QLabel>(QStringLiteral("nfcSubtitle"));
        // No reader here: once the terminal's service has answered, the switch is off and
        // cannot be used, and the value stays.
        QTRY_COMPARE(subtitle->text(), QStringLiteral("Dieses Gerät hat kein NFC."));
        QVERIFY(!nfc->isEnabled());
        QVERIFY(!nfc->isChecked());
        QVERIFY(page()->draft().nfcEnabled());
        // A reader whose reading the setting keeps off can be switched on.
        tile->setStatus(NfcStatus::disabled);
        QVERIFY(nfc->isEnabled());
        tile->setStatus(NfcStatus::ready);
        QVERIFY(nfc->isEnabled());
        QVERIFY(nfc->isChecked());
        QCOMPARE(subtitle->text(),
            QStringLiteral("Mitarbeiter können sich mit ihrem Token anmelden, statt die "
                           "Personalnummer zu tippen."));
        toggle(QStringLiteral("nfcSwitch"));
        QVERIFY(!page()->draft().nfcEnabled());
        QCOMPARE(subtitle->text(), QStringLiteral("Anmeldung nur über die Personalnummer."));
        QCOMPARE(saveButton()->text(), QStringLiteral("Speichern"));
        tile->setStatus(NfcStatus::unavailable);
        QCOMPARE(subtitle->text(), QStringLiteral("Dieses Gerät hat kein NFC."));
    }

    void foldedSectionsAreRemembered()
    {
        QVERIFY(openPage());
        SettingsSection *log = section(QStringLiteral("Protokoll"));
        QVERIFY(log->expanded());
        QTest::mouseClick(
            log->findChild<QToolButton *>(QStringLiteral("sectionHeader")), Qt::LeftButton);
        QVERIFY(!log->expanded());
        QVERIFY(!part(QStringLiteral("logSwitch"))->isVisibleTo(page()));
        click(QStringLiteral("settingsClose"));
        QTRY_VERIFY(page() == nullptr);
        QCOMPARE(SectionStore::load(), QSet<QString>({ QStringLiteral("Protokoll") }));
        QVERIFY(openPage());
        QVERIFY(!section(QStringLiteral("Protokoll"))->expanded());
        QVERIFY(section(QStringLiteral("Bedienung"))->expanded());
    }

    void connectionTestShowsItsResult()
    {
        QVERIFY(openPage());
        retype(QStringLiteral("baseUrl"),
            QStringLiteral("127.0.0.1:%1").arg(_terminal->server().port()));
        click(QStringLiteral("settingsTest"));
        const auto title = [this] { return part<QLabel>(QStringLiteral("connectionResultTitle")); };
        QTRY_VERIFY_WITH_TIMEOUT(title() && title()->isVisible(), 10000);
        QCOMPARE(title()->text(), QStringLiteral("Verbindung erfolgreich"));
        QVERIFY(part<QLabel>(QStringLiteral("connectionResultText"))
                    ->text()
                    .startsWith(QStringLiteral("Angemeldet als ")));
        // What was tested is shown in the field.
        QCOMPARE(field(QStringLiteral("baseUrl"))->text(), _terminal->server().baseUrl());

        retype(QStringLiteral("baseUrl"), deadAddress());
        click(QStringLiteral("settingsTest"));
        QTRY_VERIFY_WITH_TIMEOUT(title() && title()->isVisible()
                && title()->text() == QStringLiteral("Verbindung fehlgeschlagen"),
            20000);
        QVERIFY(!part<QLabel>(QStringLiteral("connectionResultText"))->text().isEmpty());
        // The test stores nothing.
        QCOMPARE(_terminal->settings().current().baseUrl(), _terminal->server().baseUrl());
    }

    void apiCheckRunsOnTheSavedSettings()
    {
        QVERIFY(openPage());
        // An unsaved address on the page: the check tests what the terminal runs with.
        const QString unsaved = deadAddress();
        retype(QStringLiteral("baseUrl"), unsaved);
        click(QStringLiteral("apiTest"));
        QTRY_VERIFY(shown<ApiTestPage>() != nullptr);
        ApiTestPage *check = shown<ApiTestPage>();
        QTRY_VERIFY_WITH_TIMEOUT(!check->running(), 60000);
        QVERIFY(!check->results().isEmpty());
        QCOMPARE(check->results().constFirst().verdict, CheckVerdict::ok);
        QTest::mouseClick(
            check->findChild<QPushButton *>(QStringLiteral("apiTestCloseButton")), Qt::LeftButton);
        QTRY_VERIFY(shown<ApiTestPage>() == nullptr);
        // Back on the page with its draft as it was.
        QVERIFY(page() != nullptr);
        QCOMPARE(field(QStringLiteral("baseUrl"))->text(), unsaved);
    }

    void pendingPunchesAreSentOrDiscarded()
    {
        PunchQueue &queue = _terminal->services().queue();
        const Employee employee
            = blockingWait(_terminal->services().punch().identifyByStaffNumber(4711));
        const QDateTime now = _terminal->clock().now();
        const PendingPunch punch = PendingPunch::forEmployee(employee, PendingAction::come,
            now.addSecs(-600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), now);
        QVERIFY(queue.enqueue(punch));
        QVERIFY(queue.enqueue(punch));
        QVERIFY(openPage());
        QTRY_VERIFY(part(QStringLiteral("pendingPunches"))->isVisible());
        QCOMPARE(part<QLabel>(QStringLiteral("pendingCount"))->text(),
            QStringLiteral("2 Buchung(en) konnten noch nicht gesendet werden."));
        QVERIFY(part<QLabel>(QStringLiteral("pendingList"))
                    ->text()
                    .startsWith(QStringLiteral("Kommt · ")));

        // Discarding asks first; "Abbrechen" keeps them.
        click(QStringLiteral("pendingDiscard"));
        QTRY_VERIFY(shown<ConfirmDialog>());
        QCOMPARE(shown<ConfirmDialog>()->findChild<QLabel *>(QStringLiteral("confirmText"))->text(),
            QStringLiteral("2 Buchung(en) gehen dabei verloren und müssen von Hand nachgetragen "
                           "werden."));
        QTest::mouseClick(
            shown<ConfirmDialog>()->findChild<QPushButton *>(QStringLiteral("confirmCancel")),
            Qt::LeftButton);
        QTRY_VERIFY(!shown<ConfirmDialog>());
        QCOMPARE(queue.count(), 2);

        click(QStringLiteral("pendingSend"));
        QTRY_VERIFY_WITH_TIMEOUT(queue.count() == 0, 10000);
        QTRY_VERIFY(!part(QStringLiteral("pendingPunches"))->isVisible());

        QVERIFY(queue.enqueue(punch));
        QTRY_VERIFY(part(QStringLiteral("pendingPunches"))->isVisible());
        click(QStringLiteral("pendingDiscard"));
        QTRY_VERIFY(shown<ConfirmDialog>());
        QTest::mouseClick(
            shown<ConfirmDialog>()->findChild<QPushButton *>(QStringLiteral("confirmAccept")),
            Qt::LeftButton);
        QTRY_COMPARE(queue.count(), 0);
        QVERIFY(!part(QStringLiteral("pendingPunches"))->isVisible());
        QVERIFY(logText().contains(
            QStringLiteral("1 wartende Buchung(en) über die Einstellungen verworfen")));
    }

    void exportWritesThePageValuesWithoutSecrets()
    {
        QVERIFY(openPage());
        retype(QStringLiteral("timezone"), QStringLiteral("Europe/Vienna"));
        const QString path = _files.filePath(QStringLiteral("export.json"));
        page()->exportFile(path);
        QCOMPARE(snackBar(),
            QStringLiteral("Einstellungen exportiert nach %1 — ohne Kennwörter und PIN.")
                .arg(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("\"timezone\": \"Europe/Vienna\"")));
        QVERIFY(!text.contains(_terminal->settings().current().servicePassword()));
        // Exporting stores nothing.
        QCOMPARE(_terminal->settings().current().timezone(), QStringLiteral("Europe/Berlin"));

        page()->exportFile(_files.filePath(QStringLiteral("kein/ordner/export.json")));
        QVERIFY(snackBar().startsWith(QStringLiteral("Export fehlgeschlagen: ")));
    }

    void importTakesTheFileIntoThePageOnly()
    {
        const TerminalSettings other = _terminal->settings()
                                           .current()
                                           .withTimezone(QStringLiteral("Europe/Vienna"))
                                           .withApiUser(QStringLiteral("fremd"))
                                           .withSessionTimeoutSeconds(45);
        const QString path = writeFile(QStringLiteral("other.json"),
            SettingsTransfer::exportText(other, QDateTime::currentDateTime()).toUtf8());
        const QString before = stored();
        QVERIFY(openPage());
        retype(QStringLiteral("servicePassword"), QStringLiteral("getippt"));
        page()->importFile(path);
        QVERIFY(snackBar().startsWith(QStringLiteral("Einstellungen übernommen")));
        QCOMPARE(field(QStringLiteral("timezone"))->text(), QStringLiteral("Europe/Vienna"));
        QCOMPARE(field(QStringLiteral("sessionTimeout"))->text(), QStringLiteral("45"));
        QCOMPARE(field(QStringLiteral("apiUser"))->text(), QStringLiteral("fremd"));
        // The password on the page stays as typed; nothing is stored before "Speichern".
        QCOMPARE(field(QStringLiteral("servicePassword"))->text(), QStringLiteral("getippt"));
        QCOMPARE(stored(), before);
    }

    void foreignFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("baseUrl=http://x") << kForeign;
        QTest::newRow("a JSON list") << QByteArray("[{\"baseUrl\":\"http://x\"}]") << kForeign;
        QTest::newRow("wrong format")
            << QByteArray("{\"format\":\"anderes\",\"daten\":{\"url\":\"http://x\"}}") << kForeign;
        QTest::newRow("blank address")
            << QByteArray("{\"einstellungen\":{\"baseUrl\":\"  \"}}") << kForeign;
        QByteArray huge = "{\"baseUrl\":\"http://x\",\"pad\":\"";
        huge.append(QByteArray(2 * 1024 * 1024, 'a'));
        huge.append("\"}");
        QTest::newRow("huge") << huge << kForeign;
        QTest::newRow("unreadable") << QByteArray() << QStringLiteral("Datei nicht lesbar: ");
    }
    void foreignFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = content.isEmpty() ? _files.filePath(QStringLiteral("fehlt.json"))
                                               : writeFile(QStringLiteral("foreign.json"), content);
        const QString before = stored();
        QVERIFY(openPage());
        page()->importFile(path);
        QVERIFY2(snackBar().startsWith(message), qPrintable(snackBar()));
        QCOMPARE(
            field(QStringLiteral("baseUrl"))->text(), _terminal->settings().current().baseUrl());
        QCOMPARE(saveButton()->text(), QStringLiteral("Nichts geändert"));
        QCOMPARE(stored(), before);
    }

    void workplacesComeFromTheServer()
    {
        QVERIFY(openPage());
        QCOMPARE(part<QLabel>(QStringLiteral("workplaceLine"))->text(),
            QStringLiteral("Arbeitsplatz: Vorgabe des Mitarbeiters"));
        click(QStringLiteral("workplaceLoad"));
        auto *choice = part<QComboBox>(QStringLiteral("workplaceChoice"));
        QTRY_VERIFY_WITH_TIMEOUT(choice->isVisible(), 10000);
        QVERIFY(!part(QStringLiteral("workplaceLoad"))->isVisible());
        QVERIFY(choice->count() > 1);
        QCOMPARE(choice->itemText(0), QStringLiteral("Vorgabe des Mitarbeiters"));
        // The values were stored for the load: nothing left to save.
        QCOMPARE(saveButton()->text(), QStringLiteral("Nichts geändert"));
        choice->setCurrentIndex(1);
        Q_EMIT choice->activated(1);
        QCOMPARE(page()->draft().workplaceName(), choice->itemText(1));
        QCOMPARE(page()->draft().workplaceNr(), choice->itemData(1).toString());
        QCOMPARE(saveButton()->text(), QStringLiteral("Speichern"));
    }

    void workplacesFromAnUnreachableServerShowWhy()
    {
        QVERIFY(openPage());
        retype(QStringLiteral("baseUrl"), deadAddress());
        click(QStringLiteral("workplaceLoad"));
        auto *problem = part<QLabel>(QStringLiteral("workplaceError"));
        QTRY_VERIFY_WITH_TIMEOUT(problem->isVisible(), 20000);
        QVERIFY(!problem->text().isEmpty());
        QVERIFY(part(QStringLiteral("workplaceLoad"))->isEnabled());
        QVERIFY(!part(QStringLiteral("workplaceChoice"))->isVisible());
    }

    void missingLogoFileIsNamed()
    {
        const QString gone = _files.filePath(QStringLiteral("weg.png"));
        blockingWait(
            _terminal->settings().save(_terminal->settings().current().withLogoPath(gone)));
        QVERIFY(openPage());
        auto *line = part<QLabel>(QStringLiteral("logoLine"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(),
            QStringLiteral("Die hinterlegte Datei \"%1\" ist nicht mehr vorhanden. Es wird das "
                           "Quavel-Logo angezeigt.")
                .arg(gone));
        click(QStringLiteral("logoBuiltIn"));
        QVERIFY(!line->isVisible());
        QCOMPARE(page()->draft().logoPath(), QString());
        // The path stays stored until the page is saved.
        QCOMPARE(_terminal->settings().current().logoPath(), gone);
    }

    void loggingTurnedOffLeavesItsLastLineInTheOldFolder()
    {
        const QString before = _terminal->state().log().currentFile();
        QVERIFY(!before.isEmpty());
        QVERIFY(openPage());
        toggle(QStringLiteral("logSwitch"));
        QVERIFY(!part(QStringLiteral("logFolder"))->isVisible());
        click(QStringLiteral("settingsSave"));
        QVERIFY(waitForSaved());
        QFile file(before);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("Protokollierung in den Einstellungen deaktiviert")));
        QVERIFY(!text.contains(QStringLiteral("Einstellungen gespeichert\n")));
    }

    void pinChangeHidesTheWarning()
    {
        QVERIFY(openPage());
        QTRY_VERIFY(part(QStringLiteral("defaultPinWarning"))->isVisible());
        click(QStringLiteral("changePin"));
        QTRY_VERIFY(shown<ChangePinDialog>());
        ChangePinDialog *dialog = shown<ChangePinDialog>();
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("newPinField")), "4826");
        auto *repeat = dialog->findChild<QLineEdit *>(QStringLiteral("repeatPinField"));
        QTest::keyClicks(repeat, "4826");
        QTest::keyClick(repeat, Qt::Key_Return);
        QTRY_COMPARE(snackBar(), QStringLiteral("Administrator-PIN geändert."));
        QVERIFY(!part(QStringLiteral("defaultPinWarning"))->isVisible());
        QCOMPARE(blockingWait(_terminal->settings().adminPin()), QStringLiteral("4826"));
        // The PIN is not part of the draft: nothing to save.
        QCOMPARE(saveButton()->text(), QStringLiteral("Nichts geändert"));
    }
};

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
