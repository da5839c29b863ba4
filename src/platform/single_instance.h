#pragma once

#include "util/clock.h"

#include <QString>

#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include "platform/windows_semaphore.h"
#endif

class QFile;

/// Proof that this process is the one terminal on the machine.
///
/// On Windows the proof is the named semaphore; where no semaphore can be had, and on every
/// other platform, it is an exclusive lock on the first byte of `qvdazevodiro.lock` in the
/// lock directory. Keep the proof for the life of the process: dropping it gives the claim
/// up. The operating system releases the lock when the process ends, also after a crash.
class SingleInstance
{
public:
    /// None when another terminal holds the claim. A lock directory or lock file that cannot
    /// be used yields a proof without a lock: the terminal then runs unprotected.
    static std::optional<SingleInstance> claim(Clock clock = Clock());

    /// The lock directory of `AppPaths`, or the system's temporary directory when there is
    /// none.
    static QString defaultDirectory();
    static QString lockFileIn(const QString &directory);

    SingleInstance(SingleInstance &&other) noexcept;
    SingleInstance &operator=(SingleInstance &&other) noexcept;
    ~SingleInstance();

    /// False for the proof of an unprotected start.
    bool holdsLock() const;

private:
    SingleInstance();
    static SingleInstance _noLock();
    static std::optional<SingleInstance> _claimLockFile(const QString &path, const Clock &clock);

    std::unique_ptr<QFile> _lockFile;
#ifdef Q_OS_WIN
    std::optional<WindowsSemaphore> _semaphore;
#endif
};
