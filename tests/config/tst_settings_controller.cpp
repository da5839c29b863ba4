/*
 * Tests SettingsController, which holds the current TerminalSettings, stores them through
 * SettingsStore with the secrets in a secure store, and emits changed and secretsLoaded. Each test
 * runs in a fresh TestProfile made in init and dropped in cleanup. Loading either reads everything
 * at once or takes the plain record first and the secrets later; a save replaces the current
 * record at once but signals only after the write.
 */
#include "config/keychain_secure_store.h"
#include "config/memory_secure_store.h"
#include "config/secure_store_error.h"
#include "config/settings_controller.h"
#include "config/settings_store.h"
#include "test_profile.h"
#include "util/blocking_wait.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Three fields differ from the defaults, one of them a secret, so both the plain record and the
// secure store are involved.
TerminalSettings sample()
{
    return TerminalSettings::defaults()
        .withBaseUrl(QStringLiteral("https://zeit.example"))
        .withServicePassword(QStringLiteral("dienst"))
        .withWorkplaceName(QStringLiteral("Empfang"));
}

// Each call builds a new controller over a new KeychainSecureStore, so a second call reads back
// what was stored rather than state in memory.
std::unique_ptr<SettingsController> loadOnKeyring()
{
    return blockingWait(SettingsController::load(std::make_shared<KeychainSecureStore>()));
}

} // namespace

class TestSettingsController : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestProfile> _profile;

private Q_SLOTS:
    // The profile must exist before any controller loads, since the preferences and the keyring
    // service follow it.
    void init() { _profile = std::make_unique<TestProfile>(); }
    void cleanup() { _profile.reset(); }

    void loadsStoredRecord()
    {
        QVERIFY(loadOnKeyring()->current() == TerminalSettings::defaults());

        blockingWait(SettingsStore(std::make_shared<KeychainSecureStore>()).save(sample()));
        const auto controller = loadOnKeyring();
        QVERIFY(controller->current() == sample());
        // A freshly loaded controller reports no connection change.
        QVERIFY(!controller->connectionChanged());
    }

    void secretsFollowThePlainRecord()
    {
        blockingWait(SettingsStore(std::make_shared<KeychainSecureStore>()).save(sample()));
        const auto controller
            = SettingsController::loadWithoutSecrets(std::make_shared<KeychainSecureStore>());
        // loadWithoutSecrets returns at once with the plain values only; the record counts as
        // incomplete until the secrets arrive.
        QVERIFY(!controller->hasSecrets());
        QCOMPARE(controller->current().baseUrl(), sample().baseUrl());
        QVERIFY(controller->current().servicePassword().isEmpty());
        QVERIFY(!controller->current().isComplete());

        QSignalSpy loaded(controller.get(), &SettingsController::secretsLoaded);
        QSignalSpy changed(controller.get(), &SettingsController::changed);
        blockingWait(controller->loadSecrets());
        QVERIFY(controller->hasSecrets());
        QVERIFY(controller->current() == sample());
        QCOMPARE(loaded.count(), 1);
        // Filling in the secrets signals secretsLoaded once and does not count as a change.
        QCOMPARE(changed.count(), 0);
    }

    void saveReplacesAtOnceAndNotifiesAfterWrite()
    {
        const auto controller = loadOnKeyring();
        QSignalSpy changed(controller.get(), &SettingsController::changed);

        QCoro::Task<void> saving = controller->save(sample());
        // The keyring answers asynchronously: the record is already current, the listeners
        // have not heard of it yet.
        QVERIFY(controller->current() == sample());
        QCOMPARE(changed.count(), 0);
        blockingWait(std::move(saving));
        // changed fires exactly once, only after the write has finished.
        QCOMPARE(changed.count(), 1);

        QVERIFY(loadOnKeyring()->current() == sample());
    }

    void connectionChangedFollowsEachSave()
    {
        const auto controller = loadOnKeyring();
        // The flag reflects only the latest save: theme and workplace number leave it false,
        // service password and API key set it.
        blockingWait(controller->save(controller->current().withThemeName("light")));
        QVERIFY(!controller->connectionChanged());
        blockingWait(controller->save(controller->current().withServicePassword("neu")));
        QVERIFY(controller->connectionChanged());
        blockingWait(controller->save(controller->current().withWorkplaceNr("{W}")));
        QVERIFY(!controller->connectionChanged());
        blockingWait(controller->save(controller->current().withApiKey("k")));
        QVERIFY(controller->connectionChanged());
    }

    void failedWriteReachesCallerWithoutNotification()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        const auto controller = blockingWait(SettingsController::load(secure));
        QSignalSpy changed(controller.get(), &SettingsController::changed);
        // From here on, writes of this key fail in the memory store.
        secure->failWrites(QStringLiteral("service_password"));

        QTest::ignoreMessage(QtWarningMsg,
            "Sicherer Speicher nicht beschreibbar "
            "(service_password): simulierter Fehler");
        // The SecureStoreError reaches the caller through blockingWait and changed stays silent,
        // yet current() already holds the new record and connectionChanged() is set.
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, blockingWait(controller->save(sample())));
        QCOMPARE(changed.count(), 0);
        QVERIFY(controller->current() == sample());
        QVERIFY(controller->connectionChanged());
    }

    void adminPinDefaultChangeAndBack()
    {
        const auto controller = loadOnKeyring();
        // With no PIN stored, 9157 is reported and counts as the default.
        QVERIFY(blockingWait(controller->isAdminPinDefault()));
        QCOMPARE(blockingWait(controller->adminPin()), QStringLiteral("9157"));

        blockingWait(controller->changeAdminPin(QStringLiteral("2468")));
        QVERIFY(!blockingWait(controller->isAdminPinDefault()));
        QCOMPARE(blockingWait(loadOnKeyring()->adminPin()), QStringLiteral("2468"));

        // Setting the default value again makes isAdminPinDefault() true, so it compares the value
        // rather than whether a PIN was ever stored.
        blockingWait(controller->changeAdminPin(QStringLiteral("9157")));
        QVERIFY(blockingWait(controller->isAdminPinDefault()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsController)
#include "tst_settings_controller.moc"
