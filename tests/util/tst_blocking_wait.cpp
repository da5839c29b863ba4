/*
 * Tests blockingWait, which runs a coroutine task to its end and returns its value or rethrows its
 * exception, and whose deadline form throws BlockingWaitTimeout. The helper coroutines first sleep
 * on QCoro timers, so each wait has to run an event loop. One test passes a failed start-up load
 * to CrashReport::endStart and checks the exit code and the log text. The last test checks that
 * DetachedTask's error hook can be replaced and then reset to the default warning.
 */
#include "api/qv_exception.h"
#include "platform/app_paths.h"
#include "services/crash_report.h"
#include "test_profile.h"
#include "util/blocking_wait.h"
#include "util/detached_task.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> answerLater(int value)
{
    co_await QCoro::sleepFor(20ms);
    co_return value;
}

// The result can only be moved, so blockingWait must move it out rather than copy it.
QCoro::Task<std::unique_ptr<QString>> movableOnlyLater()
{
    co_await QCoro::sleepFor(1ms);
    co_return std::make_unique<QString>(QStringLiteral("da"));
}

QCoro::Task<void> markLater(bool *marked)
{
    co_await QCoro::sleepFor(1ms);
    *marked = true;
}

// This never suspends, so the task has finished before the wait begins.
QCoro::Task<int> answerAtOnce()
{
    co_return 7;
}

/// A start-up load that fails, like a secure store that refuses to answer.
QCoro::Task<int> failingLoad()
{
    co_await QCoro::sleepFor(1ms);
    throw QvException(QvErrorKind::configuration, QStringLiteral("Schlüsselbund gesperrt"));
}

// The 300 ms sleep is far longer than the 20 ms deadline, so the wait times out while this task
// still sleeps.
QCoro::Task<void> finishLater(bool *finished)
{
    co_await QCoro::sleepFor(300ms);
    *finished = true;
}

// Joins every file in the folder, so the check does not depend on the log file's name; files that
// cannot be opened are skipped.
QString logText(const QString &directory)
{
    QString text;
    for (const QString &name : QDir(directory).entryList(QDir::Files)) {
        QFile file(QDir(directory).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace

class TestBlockingWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnsWhatTheTaskReturns()
    {
        QCOMPARE(blockingWait(answerLater(42)), 42);
        QCOMPARE(blockingWait(answerAtOnce()), 7);
        QCOMPARE(*blockingWait(movableOnlyLater()), QStringLiteral("da"));
        bool marked = false;
        blockingWait(markLater(&marked));
        QVERIFY(marked);
    }

    void throwsWhatTheTaskThrew()
    {
        try {
            blockingWait(failingLoad());
            QFAIL("no exception");
        } catch (const QvException &error) {
            QCOMPARE(error.kind(), QvErrorKind::configuration);
            QCOMPARE(error.message(), QStringLiteral("Schlüsselbund gesperrt"));
        }
    }

    void endsAtTheDeadline()
    {
        bool finished = false;
        QVERIFY_THROWS_EXCEPTION(BlockingWaitTimeout, blockingWait(finishLater(&finished), 20ms));
        // The flag is still false, which shows that the deadline fired before the task's sleep
        // ended.
        QVERIFY(!finished);
        // The loop of the abandoned wait is gone; a later wait works as usual.
        QCOMPARE(blockingWait(answerLater(3)), 3);
        // The abandoned task still runs to its end, and nothing of it is left behind.
        QTRY_VERIFY(finished);
    }

    void failedStartUpLoadEndsWithTheErrorAndAnExitCode()
    {
        const TestProfile profile;
        int code = 0;
        try {
            blockingWait(failingLoad());
        } catch (...) {
            code = CrashReport::endStart(std::current_exception());
        }
        QCOMPARE(code, CrashReport::startFailedExitCode);
        QVERIFY(code != 0);
        const QString log = logText(AppPaths::defaultLogDirectory());
        QVERIFY2(
            log.contains(QStringLiteral("Abgestuerzt: Schlüsselbund gesperrt")), qPrintable(log));
    }

    void errorHookCanBeReset()
    {
        QStringList seen;
        DetachedTask::setErrorHook([&seen](const QString &what) { seen << what; });
        DetachedTask::reportError(QStringLiteral("eins"));
        DetachedTask::resetErrorHook();
        // QTest fails when an expected message never comes, so this also proves that the default
        // warning is back.
        QTest::ignoreMessage(QtWarningMsg, "Unbehandelter Fehler: zwei");
        DetachedTask::reportError(QStringLiteral("zwei"));
        // Only "eins" reached the lambda, so the hook no longer runs after the reset.
        QCOMPARE(seen, QStringList{ QStringLiteral("eins") });
    }
};

QTEST_GUILESS_MAIN(TestBlockingWait)
#include "tst_blocking_wait.moc"
