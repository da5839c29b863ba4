/*
 * Checks OperationCounters: creation time and all counters at zero, each count method raising just
 * its own counter by one with one `changed` signal, and replayed entries counted one by one. The
 * data-driven test pairs each count method with its reader through member-function pointers stored
 * in QTest columns.
 */
#include "manual_clock.h"
#include "services/operation_counters.h"

#include <QSignalSpy>
#include <QTest>

using CountMethod = void (OperationCounters::*)();
using ReadMethod = int (OperationCounters::*)() const;
// QTest columns can only hold registered metatypes, so both member-pointer types are declared
// here.
Q_DECLARE_METATYPE(CountMethod)
Q_DECLARE_METATYPE(ReadMethod)

class TestOperationCounters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAtZeroAtCreation();
    void eachCountAddsOneAndNotifies_data();
    void eachCountAddsOneAndNotifies();
    void replayedCountsEveryEntry();
};

void TestOperationCounters::startsAtZeroAtCreation()
{
    const QDateTime created(QDate(2026, 8, 17), QTime(6, 0));
    const ManualClock clock(created);
    // Built on a manual clock so `since()` can be compared to an exact time.
    const OperationCounters counters(clock.clock());

    QCOMPARE(counters.since(), created);
    // All seven counters summed must be 0 for a fresh object.
    QCOMPARE(counters.punches() + counters.refusedPunches() + counters.failedLogins()
            + counters.outages() + counters.queued() + counters.replayed() + counters.errors(),
        0);
}

void TestOperationCounters::eachCountAddsOneAndNotifies_data()
{
    QTest::addColumn<CountMethod>("count");
    QTest::addColumn<ReadMethod>("read");
    QTest::newRow("punch") << &OperationCounters::countPunch << &OperationCounters::punches;
    QTest::newRow("refused") << &OperationCounters::countRefusedPunch
                             << &OperationCounters::refusedPunches;
    QTest::newRow("failed login") << &OperationCounters::countFailedLogin
                                  << &OperationCounters::failedLogins;
    QTest::newRow("outage") << &OperationCounters::countOutage << &OperationCounters::outages;
    QTest::newRow("queued") << &OperationCounters::countQueued << &OperationCounters::queued;
    QTest::newRow("replayed") << &OperationCounters::countReplayed << &OperationCounters::replayed;
    QTest::newRow("error") << &OperationCounters::countError << &OperationCounters::errors;
}

void TestOperationCounters::eachCountAddsOneAndNotifies()
{
    QFETCH(CountMethod, count);
    QFETCH(ReadMethod, read);
    // Default-constructed here; this test reads no time.
    OperationCounters counters;
    QSignalSpy changed(&counters, &OperationCounters::changed);

    (counters.*count)();

    QCOMPARE((counters.*read)(), 1);
    QCOMPARE(changed.size(), 1);
    // A sum of 1 across all seven counters shows the call touched no counter but its own.
    const int all = counters.punches() + counters.refusedPunches() + counters.failedLogins()
        + counters.outages() + counters.queued() + counters.replayed() + counters.errors();
    QCOMPARE(all, 1);
}

void TestOperationCounters::replayedCountsEveryEntry()
{
    OperationCounters counters;
    QSignalSpy changed(&counters, &OperationCounters::changed);

    // Two entries leave the queue in one step.
    for (int entry = 0; entry < 2; ++entry)
        counters.countReplayed();

    QCOMPARE(counters.replayed(), 2);
    // Each countReplayed call emits its own `changed`, so two entries give two signals.
    QCOMPARE(changed.size(), 2);
}

QTEST_GUILESS_MAIN(TestOperationCounters)
#include "tst_operation_counters.moc"
