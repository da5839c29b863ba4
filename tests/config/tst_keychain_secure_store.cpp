/*
 * Exercises KeychainSecureStore against the platform keyring, driving its coroutine read and write
 * through blockingWait. Most tests use a fresh service name, so keyring entries left by earlier
 * runs cannot affect the result. The last test checks that the default service name follows the
 * active profile.
 */
#include "config/keychain_secure_store.h"
#include "platform/app_paths.h"
#include "test_profile.h"
#include "util/blocking_wait.h"

#include <QCoroTask>
#include <QTest>
#include <QUuid>

class TestKeychainSecureStore : public QObject
{
    Q_OBJECT

private:
    /// A service name of its own per test, so entries of earlier tests never show through.
    static QString freshService()
    {
        // The UUID text differs on each call, so two stores made in the same test are kept apart
        // too.
        return QStringLiteral("qvdazevodiro-test:") + QUuid::createUuid().toString();
    }

private Q_SLOTS:
    void missingEntryIsNone()
    {
        KeychainSecureStore store(freshService());
        // A missing entry reads as nullopt, not as an empty string; the "empty" row below shows
        // that an empty value is stored and read back as such.
        QCOMPARE(blockingWait(store.read(QStringLiteral("api_key"))), std::nullopt);
    }

    void writeAndRead_data()
    {
        QTest::addColumn<QString>("value");

        QTest::newRow("text") << "geheim";
        QTest::newRow("empty") << "";
        // Non-ASCII letters, quotes, a backslash and a character outside the Basic Multilingual
        // Plane check that the value passes through the keyring unchanged.
        QTest::newRow("umlauts and symbols") << "Grüße € \"x\" \\ 😀";
    }

    void writeAndRead()
    {
        QFETCH(QString, value);
        KeychainSecureStore store(freshService());
        blockingWait(store.write(QStringLiteral("service_password"), value));
        QCOMPARE(
            blockingWait(store.read(QStringLiteral("service_password"))), std::optional(value));
    }

    void overwriteReplaces()
    {
        KeychainSecureStore store(freshService());
        blockingWait(store.write(QStringLiteral("admin_pin"), QStringLiteral("1111")));
        blockingWait(store.write(QStringLiteral("admin_pin"), QStringLiteral("2222")));
        QCOMPARE(blockingWait(store.read(QStringLiteral("admin_pin"))),
            std::optional(QStringLiteral("2222")));
    }

    void keysAndServicesAreSeparate()
    {
        const QString service = freshService();
        KeychainSecureStore store(service);
        KeychainSecureStore other(freshService());
        blockingWait(store.write(QStringLiteral("api_key"), QStringLiteral("a")));
        blockingWait(other.write(QStringLiteral("api_key"), QStringLiteral("b")));

        QCOMPARE(blockingWait(store.read(QStringLiteral("api_password"))), std::nullopt);
        // A new store on the same service reads what another instance wrote, so entries are keyed
        // by service and key, not by object.
        QCOMPARE(blockingWait(KeychainSecureStore(service).read(QStringLiteral("api_key"))),
            std::optional(QStringLiteral("a")));
        QCOMPARE(blockingWait(other.read(QStringLiteral("api_key"))),
            std::optional(QStringLiteral("b")));
    }

    void defaultServiceFollowsProfile()
    {
        const TestProfile first;
        KeychainSecureStore firstStore;
        QCOMPARE(firstStore.service(), AppPaths::secureStoreService());
        blockingWait(firstStore.write(QStringLiteral("admin_pin"), QStringLiteral("1234")));

        // The second TestProfile must switch AppPaths to another profile and so to another default
        // service; the PIN written under the first one is then invisible.
        const TestProfile second;
        KeychainSecureStore secondStore;
        QVERIFY(secondStore.service() != firstStore.service());
        QCOMPARE(blockingWait(secondStore.read(QStringLiteral("admin_pin"))), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestKeychainSecureStore)
#include "tst_keychain_secure_store.moc"
