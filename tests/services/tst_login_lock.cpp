/*
 * Tests LoginLock, which counts failed logins per key and times them with a ManualClock. Once the
 * free tries are used, each failure returns a block that starts at the first delay and doubles,
 * capped in these rows at 900 s. A failure more than 30 minutes after the previous one counts as
 * the first again. blocked() gives the time left, a success forgets only its own key, and
 * describe() rounds a delay up to whole seconds or minutes.
 */
#include "manual_clock.h"
#include "services/login_lock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

const QDateTime kStart(QDate(2025, 3, 3), QTime(8, 0));
// Any string works as a key, as "#unbekannt" below shows.
const QString kKey = QStringLiteral("{5C2A1E40-0000-4000-8000-000000000001}");

} // namespace

class TestLoginLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureSequence_data();
    void failureSequence();
    void blockedCountsDownAndEndsByTime();
    void successForgetsOnlyItsKey();
    void describe_data();
    void describe();
    void message();
};

// gaps: seconds between one failure and the next; delays: seconds of the block each failure
// starts, -1 where it starts none.
void TestLoginLock::failureSequence_data()
{
    // enabled, tries and firstDelaySeconds go to the constructor in that order.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("tries");
    QTest::addColumn<int>("firstDelaySeconds");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QList<int>>("delays");

    // Three tries: the third failure blocks for 30 s. Each later failure comes just as the block
    // ends and doubles it: 60, 120, 240, 480, then 960, capped to 900.
    QTest::newRow("defaults double up to the cap")
        << true << 3 << 30 << QList<int>{ 0, 1, 1, 30, 60, 120, 240, 480, 900, 900 }
        << QList<int>{ -1, -1, 30, 60, 120, 240, 480, 900, 900, 900 };
    QTest::newRow("one try blocks at once")
        << true << 1 << 30 << QList<int>{ 0, 30 } << QList<int>{ 30, 60 };
    // 600 doubled would be 1200, so the second block is capped at 900.
    QTest::newRow("long first delay is capped on the second block")
        << true << 1 << 600 << QList<int>{ 0, 600 } << QList<int>{ 600, 900 };
    // A first delay of 1000 is already above the cap and gives 900 at once.
    QTest::newRow("first delay above the cap")
        << true << 1 << 1000 << QList<int>{ 0 } << QList<int>{ 900 };
    // The third failure, 31 minutes after the second, starts a new count, so the fourth is only
    // the second failure and blocks nothing.
    QTest::newRow("failure after 31 minutes counts as the first")
        << true << 3 << 30 << QList<int>{ 0, 1, 31 * 60, 1 } << QList<int>{ -1, -1, -1, -1 };
    // A gap of exactly 30 minutes keeps the count: the third failure still blocks.
    QTest::newRow("failure exactly 30 minutes later still counts")
        << true << 3 << 30 << QList<int>{ 0, 1, 30 * 60 } << QList<int>{ -1, -1, 30 };
    // After the reset the free tries return, and the next block starts again at 30, not at 60.
    QTest::newRow("reset after a block starts the free tries again")
        << true << 3 << 30 << QList<int>{ 0, 1, 1, 31 * 60, 1, 1 }
        << QList<int>{ -1, -1, 30, -1, -1, 30 };
    // When disabled, even a single allowed try never blocks.
    QTest::newRow("disabled never blocks")
        << false << 1 << 30 << QList<int>{ 0, 1, 1, 1, 1 } << QList<int>{ -1, -1, -1, -1, -1 };
}

void TestLoginLock::failureSequence()
{
    QFETCH(bool, enabled);
    QFETCH(int, tries);
    QFETCH(int, firstDelaySeconds);
    QFETCH(QList<int>, gaps);
    QFETCH(QList<int>, delays);
    QCOMPARE(gaps.size(), delays.size());

    ManualClock clock(kStart);
    LoginLock lock(enabled, tries, std::chrono::seconds(firstDelaySeconds), clock.clock());
    for (qsizetype i = 0; i < gaps.size(); ++i) {
        clock.advance(std::chrono::seconds(gaps.at(i)));
        const std::optional<LoginLock::Delay> delay = lock.registerFailure(kKey);
        // -1 in the data stands for no block.
        const int seconds = delay
            ? static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(*delay).count())
            : -1;
        QVERIFY2(seconds == delays.at(i),
            qPrintable(QStringLiteral("failure %1: got %2, expected %3")
                           .arg(i + 1)
                           .arg(seconds)
                           .arg(delays.at(i))));
        // blocked() must agree at once with what registerFailure returned.
        QCOMPARE(lock.blocked(kKey).has_value(), delay.has_value());
    }
}

void TestLoginLock::blockedCountsDownAndEndsByTime()
{
    ManualClock clock(kStart);
    LoginLock lock(true, 3, 30s, clock.clock());
    lock.registerFailure(kKey);
    lock.registerFailure(kKey);
    QCOMPARE(lock.blocked(kKey), std::nullopt);
    QCOMPARE(lock.registerFailure(kKey), std::optional<LoginLock::Delay>(30s));

    // 12.5 s into a 30 s block leaves 17.5 s; the remaining time keeps milliseconds.
    clock.advance(12s + 500ms);
    QCOMPARE(lock.blocked(kKey), std::optional<LoginLock::Delay>(17s + 500ms));
    clock.advance(17s + 500ms);
    // At exactly 30 s no time is left and the key counts as not blocked.
    QCOMPARE(lock.blocked(kKey), std::nullopt);

    // The count outlives the block: the next failure doubles the wait.
    QCOMPARE(lock.registerFailure(kKey), std::optional<LoginLock::Delay>(60s));
}

void TestLoginLock::successForgetsOnlyItsKey()
{
    ManualClock clock(kStart);
    // Two tries, so each key's second failure blocks.
    LoginLock lock(true, 2, 30s, clock.clock());
    const QString unknown = QStringLiteral("#unbekannt");
    lock.registerFailure(kKey);
    lock.registerFailure(unknown);
    QVERIFY(lock.registerFailure(unknown).has_value());

    lock.registerSuccess(kKey);
    // kKey starts over: its next failure is the first again and blocks nothing.
    QCOMPARE(lock.registerFailure(kKey), std::nullopt);
    // The other key is still blocked.
    QVERIFY(lock.blocked(unknown).has_value());

    lock.registerSuccess(unknown);
    QCOMPARE(lock.blocked(unknown), std::nullopt);
    QCOMPARE(lock.registerFailure(unknown), std::nullopt);
}

void TestLoginLock::describe_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("expected");

    // Any part of a second rounds up: 300 ms gives 1 Sekunde. 59.2 s rounds up to 60 s and so to 1
    // Minute, 61 s rounds up to 2 Minuten, and one unit takes the singular.
    QTest::newRow("one second") << qint64(1000) << "1 Sekunde";
    QTest::newRow("part of a second rounds up") << qint64(300) << "1 Sekunde";
    QTest::newRow("59 seconds") << qint64(59000) << "59 Sekunden";
    QTest::newRow("59.2 seconds rounds up to a minute") << qint64(59200) << "1 Minute";
    QTest::newRow("60 seconds") << qint64(60000) << "1 Minute";
    QTest::newRow("61 seconds") << qint64(61000) << "2 Minuten";
    QTest::newRow("15 minutes") << qint64(900000) << "15 Minuten";
}

void TestLoginLock::describe()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, expected);
    QCOMPARE(LoginLock::describe(LoginLock::Delay(milliseconds)), expected);
}

void TestLoginLock::message()
{
    // message() embeds the described delay in the fixed sentence.
    QCOMPARE(LoginLock::message(30s),
        QStringLiteral("Zu viele Fehlversuche. Bitte in 30 Sekunden erneut versuchen."));
}

QTEST_GUILESS_MAIN(TestLoginLock)
#include "tst_login_lock.moc"
