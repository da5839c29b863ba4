/*
 * Checks the single-instance claim that SingleInstance makes through a lock file in the profile
 * folder. Holder runs a helper program as a second process; the helper claims in a given profile
 * and answers claimed, refused or unprotected. Tests compare that answer, and the lock file's pid
 * line, with claims made in this process. Covered are refusal while another claim lives, release
 * after the holder ends or is killed, rewriting a stale lock file, moving the claim, and the
 * unprotected start when no lock file can be made.
 */
#include "manual_clock.h"
#include "platform/app_paths.h"
#include "platform/single_instance.h"
#include "test_profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// Fed to ManualClock so the start time written into the lock file, milliseconds included, is known
// in advance.
const QDateTime kStart(QDate(2025, 3, 3), QTime(7, 45, 12, 250));

/// A second process that claims the single instance in the current profile and keeps it
/// until it is told to end.
class Holder
{
public:
    // The helper's path is built in through QV_SINGLE_INSTANCE_HOLDER; the profile is its only
    // argument.
    explicit Holder(const QString &profile)
    {
        _process.start(QStringLiteral(QV_SINGLE_INSTANCE_HOLDER), { profile });
    }

    // Kills a helper that is still running, so a failed check cannot leave a claim alive for the
    // next test.
    ~Holder()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished();
        }
    }

    /// The first line the holder prints.
    QString answer()
    {
        // After 10 s without a whole line, it returns a text that no expected answer equals, so
        // the comparison fails and shows the reason.
        while (!_process.canReadLine()) {
            if (!_process.waitForReadyRead(10000))
                return QStringLiteral("(no answer: %1)").arg(_process.errorString());
        }
        return QString::fromUtf8(_process.readLine()).trimmed();
    }

    qint64 processId() const { return _process.processId(); }

    void end()
    {
        // The helper reads standard input until it closes; closing it ends the helper with exit
        // code 0.
        _process.closeWriteChannel();
        QVERIFY(_process.waitForFinished(10000));
        QCOMPARE(_process.exitCode(), 0);
    }

    void kill()
    {
        _process.kill();
        QVERIFY(_process.waitForFinished(10000));
        // CrashExit shows the helper was killed, so its claim can only have been freed by its end,
        // not by its own cleanup.
        QCOMPARE(_process.exitStatus(), QProcess::CrashExit);
    }

    // Returns false on timeout; exitCode is set only when the process finished.
    bool waitForExit(int *exitCode)
    {
        if (!_process.waitForFinished(10000))
            return false;
        *exitCode = _process.exitCode();
        return true;
    }

private:
    QProcess _process;
};

QString contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockFileSitsInTheProfile();
    void secondProcessIsRefusedWhileTheFirstRuns();
    void claimSucceedsAfterTheHolderEnded_data();
    void claimSucceedsAfterTheHolderEnded();
    void existingLockFileIsReusedAndRewritten();
    void secondClaimInTheSameProcessIsRefused();
    void unusableLockPlaceStartsUnprotected_data();
    void unusableLockPlaceStartsUnprotected();
};

void TestSingleInstance::lockFileSitsInTheProfile()
{
    TestProfile profile;
    QCOMPARE(SingleInstance::defaultDirectory(), profile.path());
    QCOMPARE(SingleInstance::lockFileIn(SingleInstance::defaultDirectory()),
        profile.filePath(QStringLiteral("qvdazevodiro.lock")));
}

void TestSingleInstance::secondProcessIsRefusedWhileTheFirstRuns()
{
    TestProfile profile;
    Holder first(profile.path());
    QCOMPARE(first.answer(), QStringLiteral("claimed"));

    const QString content = contentOf(profile.filePath(QStringLiteral("qvdazevodiro.lock")));
    // The lock file starts with the holder's pid, followed by a start time.
    QVERIFY2(content.startsWith(QStringLiteral("pid=%1 gestartet=").arg(first.processId())),
        qPrintable(content));

    Holder second(profile.path());
    QCOMPARE(second.answer(), QStringLiteral("refused"));
    int exitCode = -1;
    QVERIFY(second.waitForExit(&exitCode));
    QCOMPARE(exitCode, 1);

    // This process is refused too, not only other processes.
    QVERIFY(!SingleInstance::claim().has_value());
    // The refused claims leave the holder's line alone.
    QCOMPARE(contentOf(profile.filePath(QStringLiteral("qvdazevodiro.lock"))), content);
}

void TestSingleInstance::claimSucceedsAfterTheHolderEnded_data()
{
    QTest::addColumn<bool>("crashed");
    QTest::newRow("ended normally") << false;
    QTest::newRow("killed") << true;
}

// The killed row shows a claim comes free even when its holder never released it. Afterwards this
// process can claim with the lock held.
void TestSingleInstance::claimSucceedsAfterTheHolderEnded()
{
    QFETCH(bool, crashed);
    TestProfile profile;
    {
        Holder first(profile.path());
        QCOMPARE(first.answer(), QStringLiteral("claimed"));
        if (crashed)
            first.kill();
        else
            first.end();
    }

    Holder next(profile.path());
    QCOMPARE(next.answer(), QStringLiteral("claimed"));
    next.end();

    const std::optional<SingleInstance> instance = SingleInstance::claim();
    QVERIFY(instance.has_value());
    QVERIFY(instance->holdsLock());
}

void TestSingleInstance::existingLockFileIsReusedAndRewritten()
{
    TestProfile profile;
    const QString path = profile.filePath(QStringLiteral("qvdazevodiro.lock"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Stale content from another pid, longer than the new line. The claim must not be blocked
        // by it and must leave only its own line.
        old.write("pid=99999 gestartet=2024-01-01T00:00:00.000\nsomething left over from "
                  "an earlier run that is longer than the new line\n");
    }

    ManualClock clock(kStart);
    const std::optional<SingleInstance> instance = SingleInstance::claim(clock.clock());
    QVERIFY(instance.has_value());
    QVERIFY(instance->holdsLock());
    QCOMPARE(contentOf(path),
        QStringLiteral("pid=%1 gestartet=2025-03-03T07:45:12.250\n")
            .arg(QCoreApplication::applicationPid()));
}

void TestSingleInstance::secondClaimInTheSameProcessIsRefused()
{
    TestProfile profile;
    std::optional<SingleInstance> first = SingleInstance::claim();
    QVERIFY(first.has_value());
    // A second claim in this process is refused while the first is held.
    QVERIFY(!SingleInstance::claim().has_value());

    // A moved proof still holds the claim; dropping it gives the claim up.
    std::optional<SingleInstance> moved = std::move(first);
    first.reset();
    QVERIFY(!SingleInstance::claim().has_value());
    moved.reset();
    QVERIFY(SingleInstance::claim().has_value());
}

void TestSingleInstance::unusableLockPlaceStartsUnprotected_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("profileBelowBlocker");
    // A regular file where the lock directory would have to be created.
    QTest::newRow("directory not creatable")
        << QStringLiteral("plain-file") << QStringLiteral("plain-file/terminal");
    // A directory where the lock file would have to be opened.
    QTest::newRow("lock file not openable")
        << QStringLiteral("terminal/qvdazevodiro.lock/") << QStringLiteral("terminal");
}

void TestSingleInstance::unusableLockPlaceStartsUnprotected()
{
    QFETCH(QString, blocker);
    QFETCH(QString, profileBelowBlocker);
    TestProfile profile;
    const QString blockerPath = profile.filePath(blocker);
    // A trailing slash marks a blocker to create as a folder; otherwise it is an empty file.
    if (blocker.endsWith(QLatin1Char('/'))) {
        QVERIFY(QDir().mkpath(blockerPath));
    } else {
        QFile file(blockerPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The profile lies below the blocker, so the lock folder or lock file cannot be made there.
    AppPaths::setProfile(profile.filePath(profileBelowBlocker));

    // The claim logs a warning and still succeeds, but without the lock.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ohne Schutz")));
    const std::optional<SingleInstance> instance = SingleInstance::claim();
    QVERIFY(instance.has_value());
    QVERIFY(!instance->holdsLock());

    // The helper in the same profile gets the unprotected start as well, so it is not refused.
    Holder other(AppPaths::profile());
    QCOMPARE(other.answer(), QStringLiteral("unprotected"));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
