// The terminal's secrets stay in the secure store. A working session with bookings, a
// refused and an unsent booking, an unknown number, the administrator's PIN, a settings
// export, the system information copied to the clipboard and the heartbeat; afterwards no
// file of the profile, neither the log, the export, the heartbeat file, the clipboard nor
// the command line and environment of the test and of the terminal program started on the
// same profile holds a secret in any of the forms it travels in.

#include "api/qv_api_client.h"
#include "config/keychain_secure_store.h"
#include "demo_terminal.h"
#include "platform/app_paths.h"
#include "services/heartbeat.h"
#include "services/terminal_services.h"
#include "ui/admin/admin_gate.h"
#include "ui/admin/admin_menu.h"
#include "ui/admin/settings_page.h"
#include "ui/admin/system_info_page.h"
#include "ui/theme/terminal_theme.h"
#include "ui/widgets/clock_column.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <ctime>

using namespace std::chrono_literals;

namespace {

// The credentials the settings are given and that are searched for afterwards.
const QString kApiUser = QStringLiteral("schnittstelle");
// Blanks, umlauts and reserved characters, so that every encoded form differs from the plain.
const QString kApiPassword = QStringLiteral("Kennwört der Schnittstelle: 61/42?");
// Like the password, it mixes reserved characters and an umlaut so the Base64 and percent-encoded
// forms differ from the plain one.
const QString kApiKey = QStringLiteral("7e3b+90c/15d2=4&Süd");
// Set as the administrator PIN and typed on the gate's keypad.
const QString kPin = QStringLiteral("860273");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The forms in which a secret could be written down: as it is, Base64 (also as part of an
/// HTTP Basic login), percent-encoded, and its longest run of ASCII characters, which is
/// what stays of it where umlauts are escaped (preferences files, JSON).
QList<QByteArray> formsOf(const QString &secret)
{
    const QByteArray plain = secret.toUtf8();
    // Plain UTF-8, standard Base64, URL-safe Base64 without padding and percent-encoding.
    QList<QByteArray> forms{ plain, plain.toBase64(),
        plain.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
        QUrl::toPercentEncoding(secret) };
    // Only the API password also gets the Base64 of "user:password", as it would appear in a Basic
    // login header.
    if (secret == kApiPassword)
        forms.append((kApiUser + QLatin1Char(':') + secret).toUtf8().toBase64());
    QByteArray asciiRun;
    QByteArray longest;
    for (const char byte : plain) {
        // Any byte with the high bit set, i.e. part of a non-ASCII UTF-8 character, ends the
        // current run; for kApiKey the run "7e3b+90c/15d2=4&S" (17 bytes) is ended by ü and beats
        // the later "d", so it is the form added.
        asciiRun = (byte & 0x80) ? QByteArray() : asciiRun + byte;
        if (asciiRun.size() > longest.size())
            longest = asciiRun;
    }
    // For an all-ASCII secret such as the PIN this run is the whole secret again.
    forms.append(longest);
    return forms;
}

} // namespace

class TestSecretSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noSecretOutsideTheSecureStore();

private:
    template <typename Widget>
    Widget *shown() const
    {
        // findChildren searches the page recursively; the first visible widget of the type wins,
        // and null means none is open.
        for (Widget *widget : _terminal->page().findChildren<Widget *>()) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    // Empties the number entry after a refused number, so the next number is not appended to it.
    void clearEntry() { QTest::mouseClick(_terminal->child("numpadClear"), Qt::LeftButton); }
    void session();
    void administration();
    /// Names every place in `places` that holds a form of a secret, with the secret's name.
    QStringList findings(const QMap<QString, QByteArray> &places) const;

    // Secret name to value; findings searches for each one in every form formsOf gives.
    QMap<QString, QString> _secrets;
    // Outside the profile: takes the settings export and the heartbeat file.
    QTemporaryDir _outside;
    std::unique_ptr<DemoTerminal> _terminal;
};

void TestSecretSearch::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The dark theme is applied before any screen is built.
    TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
    QVERIFY(_outside.isValid());
}

void TestSecretSearch::session()
{
    // A booking that goes through.
    _terminal->typeAndEnter(QStringLiteral("4711"));
    QVERIFY(_terminal->waitForEmployee(4711));
    QVERIFY(_terminal->tap("punchCome"));
    QVERIFY(_terminal->waitForFeedback());
    QCOMPARE(_terminal->state().feedback()->kind(), FeedbackKind::success);
    QVERIFY(_terminal->returnToNumberEntry());

    // A number nobody has.
    _terminal->typeAndEnter(QStringLiteral("4712"));
    QVERIFY(_terminal->waitForFeedback());
    QCOMPARE(_terminal->state().feedback()->kind(), FeedbackKind::error);
    clearEntry();

    // A booking the server refuses, then one it never answers, which is queued and sent later.
    _terminal->clock().advance(2h);
    _terminal->typeAndEnter(QStringLiteral("4711"));
    QVERIFY(_terminal->waitForEmployee(4711));
    // One 500 answer to the punch-out, so this leave is refused and shown as an error.
    _terminal->server().script(QStringLiteral("WTPunchOut"),
        SimScript::answer(500, R"({"error":{"message":"EDatabaseException: locked"}})").once());
    QVERIFY(_terminal->tap("punchLeave"));
    QVERIFY(_terminal->waitForFeedback());
    QCOMPARE(_terminal->state().feedback()->kind(), FeedbackKind::error);
    // The second leave is dropped once, so it is queued; the queue returning to 0 within 30 s
    // shows it was sent later.
    _terminal->server().script(QStringLiteral("WTPunchOut"), SimScript::dropped().once());
    QVERIFY(_terminal->tap("punchLeave"));
    QVERIFY(_terminal->waitForFeedback());
    QTRY_COMPARE_WITH_TIMEOUT(_terminal->state().queueLength(), 0, 30000);
    QVERIFY(_terminal->returnToNumberEntry());

    // The server refuses the service account once, then takes it again.
    _terminal->services().api().invalidateSession();
    _terminal->server().script(
        QStringLiteral("/api/login"), SimScript::answer(401, R"({"message":"denied"})").once());
    // At most two tries: the first may end in feedback from the refused login, the second finds
    // the employee.
    for (int attempt = 0; attempt < 2 && !_terminal->state().employee(); ++attempt) {
        clearEntry();
        _terminal->typeAndEnter(QStringLiteral("4711"));
        QTRY_VERIFY(_terminal->state().feedback() || _terminal->state().employee());
    }
    QVERIFY(_terminal->waitForEmployee(4711));
    QVERIFY(_terminal->returnToNumberEntry());
}

void TestSecretSearch::administration()
{
    auto *clock = _terminal->page().findChild<ClockColumn *>(QStringLiteral("headerClock"));
    QVERIFY(clock);
    // Holding the header clock opens the admin gate; the press is released only once the gate is
    // visible.
    QTest::mousePress(clock, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return shown<AdminGate>() != nullptr; }, 5000));
    QTest::mouseRelease(clock, Qt::LeftButton);
    AdminGate *gate = shown<AdminGate>();
    // Each PIN digit is typed on the key named "numpadKey" followed by that digit.
    for (const QChar digit : kPin) {
        QTest::mouseClick(
            gate->findChild<QPushButton *>(QStringLiteral("numpadKey") + digit), Qt::LeftButton);
    }
    QTest::mouseClick(
        gate->findChild<QPushButton *>(QStringLiteral("numpadSubmit")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return shown<AdminMenu>() != nullptr; }, 5000));
    QTest::mouseClick(
        shown<AdminMenu>()->findChild<QPushButton *>(QStringLiteral("adminMenuSettings")),
        Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return shown<SettingsPage>() != nullptr; }, 5000));
    SettingsPage *settings = shown<SettingsPage>();

    // The export goes to the outside folder, where it is searched later.
    settings->exportFile(_outside.filePath(QStringLiteral("einstellungen.json")));

    QTest::mouseClick(
        settings->findChild<QWidget *>(QStringLiteral("settingsSystemInfo")), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([this] { return shown<SystemInfoPage>() != nullptr; }, 5000));
    SystemInfoPage *info = shown<SystemInfoPage>();
    // Copies only after the page has finished collecting; the clipboard is cleared first so the
    // check sees text this click put there.
    QVERIFY(QTest::qWaitFor([info] { return !info->collecting(); }, 30000));
    QApplication::clipboard()->clear();
    QTest::mouseClick(info->findChild<QWidget *>(QStringLiteral("systemInfoCopy")), Qt::LeftButton);
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Systeminformationen")));
    info->reject();
    QTRY_VERIFY(shown<SystemInfoPage>() == nullptr);
    settings->reject();
    QTRY_VERIFY(shown<SettingsPage>() == nullptr);
}

QStringList TestSecretSearch::findings(const QMap<QString, QByteArray> &places) const
{
    QStringList found;
    // For each place, each secret is reported at most once: the first matching form ends the
    // search, giving e.g. "API key in the log".
    for (auto place = places.cbegin(); place != places.cend(); ++place) {
        for (auto secret = _secrets.cbegin(); secret != _secrets.cend(); ++secret) {
            for (const QByteArray &form : formsOf(secret.value())) {
                if (place.value().contains(form)) {
                    found.append(QStringLiteral("%1 in %2").arg(secret.key(), place.key()));
                    break;
                }
            }
        }
    }
    return found;
}

void TestSecretSearch::noSecretOutsideTheSecureStore()
{
    QString error;
    _terminal = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &error);
    QVERIFY2(_terminal, qPrintable(error));
    // Makes the admin menu open a real SettingsPage on this terminal's services.
    _terminal->setSettingsPage(
        [this] { return SettingsPage::show(&_terminal->page(), _terminal->services()); });
    const QString heartbeatFile = _outside.filePath(QStringLiteral("herzschlag/terminal.json"));
    const TerminalSettings settings = _terminal->baseSettings()
                                          .withApiUser(kApiUser)
                                          .withApiPassword(kApiPassword)
                                          .withApiKey(kApiKey)
                                          .withHeartbeatPath(heartbeatFile);
    // The service password is whatever the settings carry; the other three are the constants
    // above.
    _secrets = { { QStringLiteral("service password"), settings.servicePassword() },
        { QStringLiteral("API password"), kApiPassword }, { QStringLiteral("API key"), kApiKey },
        { QStringLiteral("PIN"), kPin } };

    // The secrets are stored through KeychainSecureStore and read back from it at the end.
    const auto secureStore = std::make_shared<KeychainSecureStore>();
    QVERIFY(_terminal->openStored(settings, secureStore));
    blockingWait(_terminal->settings().changeAdminPin(kPin));
    QVERIFY(!blockingWait(_terminal->settings().isAdminPinDefault()));

    session();
    // Later steps rely on the screen state these leave behind, so a failure stops the test here.
    if (QTest::currentTestFailed())
        return;
    administration();
    if (QTest::currentTestFailed())
        return;
    QSignalSpy beaten(&_terminal->services().heartbeat(), &Heartbeat::beaten);
    _terminal->services().heartbeat().beat();
    QVERIFY(beaten.wait(10000));
    QCOMPARE(_terminal->services().heartbeat().lastOutcome(), std::optional(true));
    // The log path and clipboard text are taken before the terminal closes.
    const QString logFile = _terminal->state().log().currentFile();
    const QString clipboard = QApplication::clipboard()->text();
    _terminal->close();

    // The terminal program on the same profile, until it has logged in and written its
    // heartbeat: its command line and environment while it runs, its output.
    QVERIFY(QFile::remove(heartbeatFile));
    // The heartbeat file was just removed and the logins counted, so the file reappearing and the
    // count growing show the program did both itself.
    const qsizetype logins = _terminal->server().requestsFor(QStringLiteral("/api/login")).size();
    QProcess program;
    // QV_TERMINAL_PROGRAM names the program to start; it gets the same profile.
    program.start(
        qEnvironmentVariable("QV_TERMINAL_PROGRAM"), { "--profile", AppPaths::profile() });
    QVERIFY(program.waitForStarted());
    const bool running = QTest::qWaitFor(
        [&] {
            return QFile::exists(heartbeatFile)
                && _terminal->server().requestsFor(QStringLiteral("/api/login")).size() > logins;
        },
        60000);
    // /proc entries of the program are read while it still runs, since they disappear with the
    // process.
    const QString process = QStringLiteral("/proc/%1/").arg(program.processId());
    const QByteArray programCommandLine = contentOf(process + QStringLiteral("cmdline"));
    const QByteArray programEnvironment = contentOf(process + QStringLiteral("environ"));
    // Asks the program to end, and kills it if it has not ended within 30 s.
    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    // Checked only after the program has stopped, so a failure shows its full stderr.
    QVERIFY2(running, program.readAllStandardError().constData());

    QMap<QString, QByteArray> places{
        { QStringLiteral("the program's command line"), programCommandLine },
        { QStringLiteral("the program's environment"), programEnvironment },
        { QStringLiteral("the program's output"),
            program.readAllStandardOutput() + program.readAllStandardError() },
        { QStringLiteral("the log"), contentOf(logFile) },
        { QStringLiteral("the export"),
            contentOf(_outside.filePath(QStringLiteral("einstellungen.json"))) },
        { QStringLiteral("the heartbeat"), contentOf(heartbeatFile) },
        { QStringLiteral("the clipboard"), clipboard.toUtf8() },
        { QStringLiteral("the test's command line"),
            contentOf(QStringLiteral("/proc/self/cmdline")) },
        { QStringLiteral("the test's environment"),
            contentOf(QStringLiteral("/proc/self/environ")) },
    };
    // Every place except the program's output must hold something, so an empty read cannot pass
    // the search unnoticed.
    for (const auto &[name, content] : places.asKeyValueRange()) {
        if (name != u"the program's output")
            QVERIFY2(!content.isEmpty(), qPrintable(name));
    }
    const QString profile = AppPaths::profile();
    QVERIFY(QFile::exists(profile + QStringLiteral("/preferences.ini")));
    // Every file of the profile, hidden and system ones too, in all subfolders, is searched under
    // its own path.
    QDirIterator files(
        profile, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        places.insert(path, contentOf(path));
    }
    const QStringList found = findings(places);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));

    for (const auto &[key, value] : { std::pair{ "service_password", settings.servicePassword() },
             std::pair{ "api_password", kApiPassword }, std::pair{ "api_key", kApiKey },
             std::pair{ "admin_pin", kPin } }) {
        // Each secret must still be readable from the secure store under its key.
        QCOMPARE(blockingWait(secureStore->read(QString::fromLatin1(key))), std::optional(value));
    }
}

QTEST_MAIN(TestSecretSearch)
#include "tst_secret_search.moc"
