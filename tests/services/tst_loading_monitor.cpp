/*
 * Tests LoadingMonitor as a counter of nested begin() and end() calls. changed fires only when
 * isLoading flips, at the first begin and the last end. An end() at zero is ignored and the count
 * stays 0.
 */
#include "services/loading_monitor.h"

#include <QSignalSpy>
#include <QTest>

class TestLoadingMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifiesAtFirstBeginAndLastEnd();
    void endWithoutBeginChangesNothing();
};

void TestLoadingMonitor::notifiesAtFirstBeginAndLastEnd()
{
    LoadingMonitor monitor;
    QSignalSpy changed(&monitor, &LoadingMonitor::changed);

    monitor.begin();
    QVERIFY(monitor.isLoading());
    monitor.begin();
    monitor.end();
    QVERIFY(monitor.isLoading());
    // The inner begin/end pair emitted nothing; only the first begin counted.
    QCOMPARE(changed.size(), 1);
    monitor.end();

    QVERIFY(!monitor.isLoading());
    QCOMPARE(changed.size(), 2);
}

void TestLoadingMonitor::endWithoutBeginChangesNothing()
{
    LoadingMonitor monitor;
    QSignalSpy changed(&monitor, &LoadingMonitor::changed);

    monitor.end();
    QCOMPARE(monitor.running(), 0);
    QCOMPARE(changed.size(), 0);

    monitor.begin();
    QCOMPARE(changed.size(), 1);
    QVERIFY(monitor.isLoading());
}

QTEST_GUILESS_MAIN(TestLoadingMonitor)
#include "tst_loading_monitor.moc"
