/*
 * Checks that buildLoginLock carries the login-lock settings into a LoginLock, and that the
 * default settings block as expected. The second test drives a ManualClock, so the remaining block
 * time can be read after a set advance.
 */
#include "manual_clock.h"
#include "services/build_login_lock.h"

#include <QTest>

using namespace std::chrono_literals;

class TestBuildLoginLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesTheSettings_data();
    void takesTheSettings();
    void defaultsBlockAtTheThirdFailure();
};

void TestBuildLoginLock::takesTheSettings_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<qint64>("tries");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("firstDelaySeconds");

    // The columns are the stored enabled flag, tries and seconds, and the first delay the lock
    // reports. A disabled lock still keeps the stored tries and delay.
    QTest::newRow("defaults") << true << qint64(3) << qint64(30) << qint64(30);
    QTest::newRow("disabled") << false << qint64(3) << qint64(30) << qint64(30);
    QTest::newRow("settings page bounds") << true << qint64(10) << qint64(600) << qint64(600);
    // Stored values are not validated; beyond the cap every block is the cap anyway.
    QTest::newRow("seconds beyond any block")
        << true << qint64(1) << qint64(9'000'000'000'000'000) << qint64(900);
    // A negative stored value leads to a first delay of zero.
    QTest::newRow("negative seconds never hold") << true << qint64(1) << qint64(-5) << qint64(0);
}

void TestBuildLoginLock::takesTheSettings()
{
    QFETCH(bool, enabled);
    QFETCH(qint64, tries);
    QFETCH(qint64, seconds);
    QFETCH(qint64, firstDelaySeconds);
    const TerminalSettings settings = TerminalSettings()
                                          .withLoginLockEnabled(enabled)
                                          .withLoginLockTries(tries)
                                          .withLoginLockSeconds(seconds);
    const LoginLock lock = buildLoginLock(settings);
    QCOMPARE(lock.enabled(), enabled);
    QCOMPARE(lock.tries(), tries);
    QCOMPARE(lock.firstDelay(), std::chrono::seconds(firstDelaySeconds));
}

void TestBuildLoginLock::defaultsBlockAtTheThirdFailure()
{
    ManualClock clock(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    // TerminalSettings() gives the defaults: 3 tries and 30 seconds.
    LoginLock lock = buildLoginLock(TerminalSettings(), clock.clock());
    const QString key = QStringLiteral("#unbekannt");
    QCOMPARE(lock.registerFailure(key), std::nullopt);
    QCOMPARE(lock.registerFailure(key), std::nullopt);
    // The third failure reaches the 3 tries and starts a 30 s block.
    QCOMPARE(lock.registerFailure(key), LoginLock::Delay(30s));
    clock.advance(10s);
    // Ten seconds later, blocked reports what is left: 30 - 10 = 20 s.
    QCOMPARE(lock.blocked(key), LoginLock::Delay(20s));
}

QTEST_GUILESS_MAIN(TestBuildLoginLock)
#include "tst_build_login_lock.moc"
