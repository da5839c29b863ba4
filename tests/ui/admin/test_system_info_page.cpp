#include "demo_terminal.h"
#include "kiosk/kiosk_status.h"
#include "services/operation_counters.h"
#include "services/punch_queue.h"
#include "services/update_check.h"
#include "ui/admin/kiosk_status_tile.h"
#include "ui/admin/settings_page.h"
#include "ui/admin/system_info.h"
#include "ui/admin/system_info_page.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_palette.h"
#include "ui/theme/terminal_theme.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(KioskStatus)

namespace {

/// Nothing listens on port 1 of this machine: the connection is refused at once.
const QString kDeadAddress = QStringLiteral("http://127.0.0.1:1");

} // namespace

class TestSystemInfoPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DemoTerminal> _terminal;
    SystemInfoPage *_page = nullptr;

    SystemInfoSources sources(const TerminalSettings &settings) const
    {
        TerminalServices &services = _terminal->services();
        return SystemInfoSources{ settings, services.queue().count(), services.update(),
            services.counters(), services.log(), services.connectionTestOptions() };
    }
    bool openPage(const TerminalSettings &settings)
    {
        _page = new SystemInfoPage(&_terminal->page(), sources(settings), AppTheme::dark);
        _page->open();
        return QTest::qWaitForWindowExposed(_page) && collected(_page);
    }
    static bool collected(SystemInfoPage *page)
    {
        return QTest::qWaitFor([page] { return !page->collecting(); }, 30000);
    }
    /// The value shown for the first item with that accessible label.
    QLabel *shownValue(const QString &label) const
    {
        for (QLabel *value : _page->findChildren<QLabel *>(QStringLiteral("systemInfoValue"))) {
            if (value->accessibleName() == label)
                return value;
        }
        return nullptr;
    }
    InfoItem item(const QString &title, const QString &label) const
    {
        for (const InfoSection &section : _page->sections()) {
            if (section.title != title)
                continue;
            for (const InfoItem &entry : section.items) {
                if (entry.label == label)
                    return entry;
            }
        }
        return InfoItem{ QStringLiteral("(fehlt)"), {}, false };
    }
    QString snackBar() const
    {
        auto *bar = _page->findChild<QLabel *>(QStringLiteral("snackBar"));
        return bar->isVisible() ? bar->text() : QString();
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
        QVERIFY(_terminal->open(_terminal->baseSettings()));
    }
    void cleanup()
    {
        delete _page;
        _page = nullptr;
        _terminal.reset();
    }

    void collectsFromTheStandInAndCopies()
    {
        _terminal->services().counters().countPunch();
        _terminal->services().counters().countError();
        QVERIFY(openPage(_terminal->settings().current()));
        QCOMPARE(_page->findChild<QLabel *>(QStringLiteral("systemInfoTitle"))->text(),
            QStringLiteral("Systeminformationen"));
        QVERIFY(
            !_page->findChild<QProgressBar *>(QStringLiteral("systemInfoProgress"))->isVisible());

        QCOMPARE(item("Server", "Zustand").value, QStringLiteral("erreichbar, Konto angenommen"));
        QVERIFY(!item("Server", "Zustand").highlight);
        // The login name of the demo service account.
        QVERIFY(item("Server", "Angemeldet als").value.startsWith(QStringLiteral("terminal")));
        QVERIFY(item("Server", "Antwortzeit").value.endsWith(QStringLiteral(" ms")));
        QVERIFY(item("Server", "Rechte").value != QStringLiteral("nicht abrufbar"));
        QCOMPARE(item("Terminal", "Abgerufen").value,
            SystemInfo::timeText(DemoTerminal::wednesdayNoon()));
        QCOMPARE(item("Betrieb", "Buchungen").value, QStringLiteral("1"));
        QCOMPARE(item("Betrieb", "Fehlermeldungen").value, QStringLiteral("1"));

        // What is shown is what was built, warnings in the warning colour.
        QLabel *errors = shownValue(QStringLiteral("Fehlermeldungen"));
        QVERIFY(errors);
        QCOMPARE(errors->text(), QStringLiteral("1"));
        QVERIFY(errors->styleSheet().contains(
            TerminalPalette::forTheme(AppTheme::dark).warning().name()));
        QVERIFY(!shownValue(QStringLiteral("Buchungen"))
                     ->styleSheet()
                     .contains(TerminalPalette::forTheme(AppTheme::dark).warning().name()));

        QApplication::clipboard()->clear();
        QTest::mouseClick(
            _page->findChild<QWidget *>(QStringLiteral("systemInfoCopy")), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), SystemInfo::asText(_page->sections()));
        QVERIFY(QApplication::clipboard()->text().startsWith(
            QStringLiteral("QVDazevodiro — Systeminformationen\n")));
        QCOMPARE(snackBar(), QStringLiteral("Systeminformationen in die Zwischenablage kopiert."));
    }

    void refreshCollectsAgain()
    {
        QVERIFY(openPage(_terminal->settings().current()));
        const int pings = int(_terminal->server().requestsFor(QStringLiteral("/api/ping")).size());
        _terminal->clock().advance(90s);
        auto *refresh = _page->findChild<QToolButton *>(QStringLiteral("systemInfoRefresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Neu abrufen"));
        QTest::mouseClick(refresh, Qt::LeftButton);
        QVERIFY(_page->collecting());
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!_page->findChild<QWidget *>(QStringLiteral("systemInfoCopy"))->isEnabled());
        QVERIFY(collected(_page));
        QVERIFY(refresh->isEnabled());
        QCOMPARE(item("Terminal", "Abgerufen").value,
            SystemInfo::timeText(DemoTerminal::wednesdayNoon().addSecs(90)));
        QVERIFY(_terminal->server().requestsFor(QStringLiteral("/api/ping")).size() > pings);
    }

    void serverDownStillOpens()
    {
        QVERIFY(openPage(_terminal->settings().current().withBaseUrl(kDeadAddress)));
        const InfoItem state = item("Server", "Zustand");
        QVERIFY(state.highlight);
        QVERIFY(state.value != QStringLiteral("erreichbar, Konto angenommen"));
        QVERIFY(shownValue(QStringLiteral("Zustand"))
                    ->styleSheet()
                    .contains(TerminalPalette::forTheme(AppTheme::dark).warning().name()));
        QCOMPARE(item("Server", "Rechte").value, QStringLiteral("nicht abrufbar"));
        QCOMPARE(item("Server", "Antwortzeit").label, QStringLiteral("(fehlt)"));
    }

    void textHoldsNoSecret()
    {
        const QString pin = QStringLiteral("864209");
        blockingWait(_terminal->settings().changeAdminPin(pin));
        const TerminalSettings settings = _terminal->settings()
                                              .current()
                                              .withApiUser(QStringLiteral("schnittstelle"))
                                              .withApiPassword(QStringLiteral("Apigeheim2"))
                                              .withApiKey(QStringLiteral("Schluessel3"));
        blockingWait(_terminal->settings().save(settings));
        // An error line of the log that names the account; the log never holds its password.
        _terminal->services().log().write(
            LogCategory::error, QStringLiteral("Anmeldung abgelehnt"));
        QVERIFY(openPage(_terminal->settings().current()));
        QCOMPARE(
            item("Letzte Fehler", "").value.endsWith(QStringLiteral("Anmeldung abgelehnt")), true);

        QApplication::clipboard()->clear();
        QTest::mouseClick(
            _page->findChild<QWidget *>(QStringLiteral("systemInfoCopy")), Qt::LeftButton);
        const QString text = QApplication::clipboard()->text();
        QVERIFY(!text.isEmpty());
        QString shown;
        for (QLabel *label : _page->findChildren<QLabel *>())
            shown += label->text() + QLatin1Char('\n');
        const QString secrets[]
            = { settings.servicePassword(), settings.apiPassword(), settings.apiKey(), pin };
        for (const QString &secret : secrets) {
            QVERIFY(!secret.isEmpty());
            QVERIFY2(!text.contains(secret), qPrintable(secret));
            QVERIFY2(!shown.contains(secret), qPrintable(secret));
        }
    }

    void kioskStatusTileStates_data()
    {
        QTest::addColumn<KioskStatus>("status");
        QTest::addColumn<QString>("text");

        QTest::newRow("this platform: no device lock")
            << KioskStatus(false, KioskGrade::none, false) << QString();
        QTest::newRow("device lock, terminal manages the device")
            << KioskStatus(true, KioskGrade::none, true)
            << "Gerätesperre verfügbar — das Terminal verwaltet dieses Gerät und hält es im "
               "Kiosk-Modus fest.";
        QTest::newRow("device lock, terminal not set up")
            << KioskStatus(false, KioskGrade::none, true)
            << "Gerätesperre möglich, aber das Terminal ist nicht als Verwalter dieses Geräts "
               "eingerichtet.";
    }

    void kioskStatusTileStates()
    {
        QFETCH(KioskStatus, status);
        QFETCH(QString, text);
        QWidget holder;
        auto *tile = new KioskStatusTile(&holder);
        tile->setStatus(status);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        QCOMPARE(KioskStatusTile::textFor(status).value_or(QString()), text);
        QCOMPARE(tile->isVisible(), !text.isEmpty());
        QCOMPARE(tile->text(), text);
    }

    void settingsPageOpensItWithTheSavedSettings()
    {
        auto *settings = new SettingsPage(&_terminal->page(), _terminal->services());
        settings->open();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        // Below the kiosk switch: the platform was asked and has no device lock to tell of.
        auto *tile = settings->findChild<KioskStatusTile *>();
        QVERIFY(tile);
        QVERIFY(tile->hasStatus());
        QVERIFY(!tile->isVisible());

        // An address typed on the page but not saved is not what the page reports on.
        auto *address = settings->findChild<QLineEdit *>(QStringLiteral("baseUrlField"));
        address->clear();
        QTest::keyClicks(address, kDeadAddress);
        auto *info = settings->findChild<QToolButton *>(QStringLiteral("settingsSystemInfo"));
        QCOMPARE(info->toolTip(), QStringLiteral("Systeminformationen"));
        QTest::mouseClick(info, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return (_page = settings->findChild<SystemInfoPage *>()) && _page->isVisible(); },
            5000));
        QVERIFY(collected(_page));
        QCOMPARE(item("Server", "Adresse").value, _terminal->settings().current().baseUrl());
        QCOMPARE(item("Server", "Zustand").value, QStringLiteral("erreichbar, Konto angenommen"));
        _page->reject();
        _page = nullptr;
        QTRY_VERIFY(!settings->findChild<SystemInfoPage *>());
        settings->reject();
        delete settings;
    }
};

QTEST_MAIN(TestSystemInfoPage)
#include "test_system_info_page.moc"
