/*
 * Tests SettingsStore, which splits TerminalSettings between the preferences file and a secure
 * store. The JSON form of the settings goes to the preferences file under "terminal_settings",
 * while service_password, api_password, api_key and admin_pin go to the secure store. Most tests
 * use the real keyring through KeychainSecureStore, with a fresh TestProfile per test so the
 * keyring entries and the preferences file stay apart. Failure cases use MemorySecureStore, whose
 * failReads and failWrites make reads or writes fail. Those tests check that a failed read logs a
 * warning and falls back to empty or default values, and that a failed write throws.
 */
#include "config/keychain_secure_store.h"
#include "config/memory_secure_store.h"
#include "config/preferences_error.h"
#include "config/secure_store_error.h"
#include "config/settings_store.h"
#include "config/terminal_settings.h"
#include "platform/app_paths.h"
#include "test_profile.h"
#include "util/blocking_wait.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// The three secrets all contain "Geheimnis", so the file check below covers them with one search.
// The workplace name holds quotes, a comma, a semicolon, an equals sign and brackets, which the
// INI format treats specially, so the round trip must escape them.
TerminalSettings sample()
{
    return TerminalSettings::defaults()
        .withBaseUrl(QStringLiteral("https://zeit.example"))
        .withServiceUser(QStringLiteral("stempel"))
        .withServicePassword(QStringLiteral("Dienst-Geheimnis"))
        .withApiUser(QStringLiteral("proxy"))
        .withApiPassword(QStringLiteral("Basis-Geheimnis"))
        .withApiKey(QStringLiteral("Schlüssel-Geheimnis"))
        .withWorkplaceName(QStringLiteral("Halle \"Süd\", Tor 3; = [x]"))
        .withKioskMode(true)
        .withConnectionCheckSeconds(120);
}

// Writes raw text under the settings key without going through SettingsStore, to plant corrupt
// stored settings; sync flushes it before the store reads it back.
void storePlainText(const QString &text)
{
    const auto preferences = AppPaths::openPreferences();
    preferences->setValue(QStringLiteral("terminal_settings"), text);
    preferences->sync();
}

QVariant storedPlain(const QString &key)
{
    return AppPaths::openPreferences()->value(key);
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // Recreated by init and dropped by cleanup, so every test starts with an empty preferences
    // file and keyring namespace.
    std::unique_ptr<TestProfile> _profile;

    /// The store on the real keyring, under the current profile's service name.
    static SettingsStore keyringStore()
    {
        return SettingsStore(std::make_shared<KeychainSecureStore>());
    }

private Q_SLOTS:
    void init() { _profile = std::make_unique<TestProfile>(); }
    void cleanup() { _profile.reset(); }

    void freshInstallation()
    {
        const SettingsStore store = keyringStore();
        QVERIFY(blockingWait(store.load()) == TerminalSettings::defaults());
        // With nothing stored, the PIN falls back to this value and counts as the default.
        QCOMPARE(blockingWait(store.loadAdminPin()), QStringLiteral("9157"));
        QVERIFY(blockingWait(store.isAdminPinDefault()));
    }

    void roundTripThroughKeyring()
    {
        blockingWait(keyringStore().save(sample()));

        // A new store on a new keyring handle reads everything back.
        const TerminalSettings loaded = blockingWait(keyringStore().load());
        QVERIFY(loaded == sample());
        // The preferences entry holds exactly toJsonText of the settings, and that text carries no
        // secrets.
        QCOMPARE(storedPlain(QStringLiteral("terminal_settings")).toString(),
            QString::fromUtf8(sample().toJsonText()));
    }

    void secretsStayOutOfPreferencesFile()
    {
        blockingWait(keyringStore().save(sample()));
        QFile file(_profile->filePath(QStringLiteral("preferences.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.contains("stempel"));
        QVERIFY(!content.contains("Geheimnis"));
    }

    void emptySecretIsStoredAsEmptyEntry()
    {
        blockingWait(keyringStore().save(sample()));
        blockingWait(keyringStore().save(sample().withApiKey(QString())));

        KeychainSecureStore keyring;
        // The saved value is an empty string rather than an absent entry: std::optional(QString())
        // has a value, which is not the same as std::nullopt.
        QCOMPARE(blockingWait(keyring.read(QStringLiteral("api_key"))), std::optional(QString()));
        const TerminalSettings loaded = blockingWait(keyringStore().load());
        QCOMPARE(loaded.apiKey(), QString());
        QCOMPARE(loaded.servicePassword(), sample().servicePassword());
    }

    void profilesKeepSecretsApart()
    {
        // A second TestProfile made inside the block becomes the current profile until it is
        // destroyed. The writes made under it, including the PIN "1111", must leave the first
        // profile's password, address and default PIN untouched.
        blockingWait(keyringStore().save(sample().withServicePassword(QStringLiteral("erstes"))));
        {
            const TestProfile second;
            QVERIFY(blockingWait(keyringStore().load()) == TerminalSettings::defaults());
            blockingWait(keyringStore().save(
                TerminalSettings::defaults().withServicePassword(QStringLiteral("zweites"))));
            QCOMPARE(
                blockingWait(keyringStore().load()).servicePassword(), QStringLiteral("zweites"));
            blockingWait(keyringStore().saveAdminPin(QStringLiteral("1111")));
        }
        const TerminalSettings first = blockingWait(keyringStore().load());
        QCOMPARE(first.servicePassword(), QStringLiteral("erstes"));
        QCOMPARE(first.baseUrl(), sample().baseUrl());
        QVERIFY(blockingWait(keyringStore().isAdminPinDefault()));
    }

    void brokenStoredSettings_data()
    {
        // stored is the raw preferences text. reported says whether load must log the
        // unreadable-settings warning; a false row must load silently.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("reported");

        // The first three rows fail to parse as JSON at all. The last three parse, but not to an
        // object, and fall back to defaults without a warning.
        QTest::newRow("not JSON") << "{baseUrl: kaputt" << true;
        QTest::newRow("empty text") << "" << true;
        QTest::newRow("two values") << "1,2" << true;
        QTest::newRow("JSON list") << R"([{"baseUrl":"x"}])" << false;
        QTest::newRow("JSON number") << "42" << false;
        QTest::newRow("JSON text") << R"("x")" << false;
    }

    void brokenStoredSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, reported);

        auto secure = std::make_shared<MemorySecureStore>();
        blockingWait(secure->write(QStringLiteral("service_password"), QStringLiteral("pw")));
        blockingWait(secure->write(QStringLiteral("api_key"), QStringLiteral("key")));
        storePlainText(stored);

        if (reported) {
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^Gespeicherte Einstellungen unlesbar, "
                                                  "Vorgaben aktiv: .+")));
        } else {
            // The pattern "." matches any non-empty message, so any warning fails the row.
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        }
        const TerminalSettings loaded = blockingWait(SettingsStore(secure).load());
        // Whatever the stored text, the secrets still come from the secure store on top of the
        // defaults.
        QVERIFY(loaded
            == TerminalSettings::defaults()
                   .withServicePassword(QStringLiteral("pw"))
                   .withApiKey(QStringLiteral("key")));
    }

    void unreadableSecretsCountAsEmpty()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        const SettingsStore store(secure);
        blockingWait(store.save(sample()));
        blockingWait(store.saveAdminPin(QStringLiteral("2468")));
        secure->failReads();

        // Every secret read fails once and logs its own warning. load still returns the non-secret
        // fields and sets each secret to empty.
        for (const char *key : { "service_password", "api_password", "api_key" }) {
            QTest::ignoreMessage(QtWarningMsg,
                qPrintable(QStringLiteral("Sicherer Speicher nicht lesbar (%1): "
                                          "simulierter Fehler")
                               .arg(QLatin1String(key))));
        }
        const TerminalSettings loaded = blockingWait(store.load());
        QVERIFY(loaded == sample().withServicePassword("").withApiPassword("").withApiKey(""));

        QTest::ignoreMessage(
            QtWarningMsg, "Sicherer Speicher nicht lesbar (admin_pin): simulierter Fehler");
        // A failed PIN read falls back to the built-in default, not to the saved "2468".
        QCOMPARE(blockingWait(store.loadAdminPin()), QStringLiteral("9157"));
    }

    void failedSecretWriteIsPassedOn()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        secure->failWrites(QStringLiteral("api_password"));

        QTest::ignoreMessage(QtWarningMsg,
            "Sicherer Speicher nicht beschreibbar (api_password): "
            "simulierter Fehler");
        QString failedKey;
        try {
            blockingWait(SettingsStore(secure).save(sample()));
        } catch (const SecureStoreError &error) {
            failedKey = error.key();
        }
        // The error names the key that failed, so a caller can report which secret was lost.
        QCOMPARE(failedKey, QStringLiteral("api_password"));

        // What came before the failing entry is written, nothing after it.
        QCOMPARE(storedPlain(QStringLiteral("terminal_settings")).toString(),
            QString::fromUtf8(sample().toJsonText()));
        QCOMPARE(secure->entry(QStringLiteral("service_password")), sample().servicePassword());
        QVERIFY(!secure->entry(QStringLiteral("api_password")));
        QVERIFY(!secure->entry(QStringLiteral("api_key")));
    }

    void failedPinWriteIsPassedOn()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        // With no key given, failWrites also makes the admin_pin write fail.
        secure->failWrites();
        QTest::ignoreMessage(
            QtWarningMsg, "Sicherer Speicher nicht beschreibbar (admin_pin): simulierter Fehler");
        QVERIFY_THROWS_EXCEPTION(
            SecureStoreError, blockingWait(SettingsStore(secure).saveAdminPin("1234")));
    }

    void failedPreferencesWriteIsPassedOn()
    {
        // A directory where the preferences file belongs cannot be written, not even by root.
        QVERIFY(QDir(_profile->path()).mkdir(QStringLiteral("preferences.ini")));
        auto secure = std::make_shared<MemorySecureStore>();
        QVERIFY_THROWS_EXCEPTION(
            PreferencesError, blockingWait(SettingsStore(secure).save(sample())));
        // No secret was written, because save stops when the preferences write fails, before it
        // reaches the secure store.
        QVERIFY(secure->keys().isEmpty());
    }

    void installationSetsInitialPin()
    {
        // An initial_admin_pin in the preferences overrides the built-in default PIN, and that PIN
        // still counts as the default.
        AppPaths::openPreferences()->setValue(
            QStringLiteral("initial_admin_pin"), QStringLiteral("4711"));
        const SettingsStore store = keyringStore();
        QCOMPARE(blockingWait(store.loadAdminPin()), QStringLiteral("4711"));
        QVERIFY(blockingWait(store.isAdminPinDefault()));

        // Saving a PIN clears the default flag even when its value is the usual default "9157".
        // The flag tracks whether a PIN was saved, not which value it holds.
        blockingWait(store.saveAdminPin(QStringLiteral("9157")));
        QVERIFY(!blockingWait(store.isAdminPinDefault()));
        QCOMPARE(blockingWait(store.loadAdminPin()), QStringLiteral("9157"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
