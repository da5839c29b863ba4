/*
 * Keeps a second copy of the program from running. On Windows a semaphore is tried first.
 * Elsewhere, or when the semaphore claim throws, an exclusive non-blocking lock on the lock file's
 * first byte decides. The claim lasts as long as the returned SingleInstance. An empty optional
 * means another holder; setup failures yield an instance without a lock.
 */
#include "platform/single_instance.h"

#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#endif

#include <exception>

namespace {

const QString kLockFileName = QStringLiteral("qvdazevodiro.lock");

/// Exclusive lock on the byte at offset 0 (length 1), without waiting.
bool lockFirstByte(QFile &file)
{
#ifdef Q_OS_WIN
    // LockFileEx needs the native handle behind Qt's descriptor. A zeroed OVERLAPPED puts the
    // one-byte range at offset 0.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED region{};
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &region)
        != 0;
#else
    struct flock region
    {
    };
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 1;
#ifdef F_OFD_SETLK
    // A lock of the open file description, unlike a classic POSIX lock, is not dropped when
    // some other part of the process closes another descriptor of the same file, and it
    // also refuses a second claim from within this process.
    return ::fcntl(file.handle(), F_OFD_SETLK, &region) == 0;
#else
    return ::fcntl(file.handle(), F_SETLK, &region) == 0;
#endif
#endif
}

} // namespace

SingleInstance::SingleInstance() = default;
SingleInstance::SingleInstance(SingleInstance &&other) noexcept = default;
SingleInstance &SingleInstance::operator=(SingleInstance &&other) noexcept = default;
SingleInstance::~SingleInstance() = default;

std::optional<SingleInstance> SingleInstance::claim(Clock clock)
{
    const QString lockFile = lockFileIn(defaultDirectory());
#ifdef Q_OS_WIN
    try {
        std::optional<WindowsSemaphore> semaphore = WindowsSemaphore::claim();
        if (!semaphore)
            return std::nullopt;
        SingleInstance instance;
        instance._semaphore = std::move(semaphore);
        return instance;
    } catch (const std::exception &e) {
        // Any std::exception from the semaphore claim is logged, and the lock file decides
        // instead. An empty optional from the claim itself returns none without trying the file.
        qWarning().noquote() << QStringLiteral(
            "Semaphore nicht nutzbar, Sperrdatei entscheidet: %1")
                                    .arg(QString::fromUtf8(e.what()));
    }
#endif
    return _claimLockFile(lockFile, clock);
}

QString SingleInstance::defaultDirectory()
{
    const QString directory = AppPaths::lockDirectory();
    return directory.isEmpty() ? QDir::tempPath() : directory;
}

QString SingleInstance::lockFileIn(const QString &directory)
{
    return QDir(directory).filePath(kLockFileName);
}

bool SingleInstance::holdsLock() const
{
#ifdef Q_OS_WIN
    if (_semaphore)
        return true;
#endif
    return _lockFile != nullptr;
}

SingleInstance SingleInstance::_noLock()
{
    return SingleInstance();
}

std::optional<SingleInstance> SingleInstance::_claimLockFile(
    const QString &path, const Clock &clock)
{
    const QString directory = QFileInfo(path).absolutePath();
    // A directory or file that cannot be made gives an instance without a lock rather than none.
    // holdsLock is then false and the start goes ahead.
    if (!QDir().mkpath(directory)) {
        qWarning().noquote() << QStringLiteral(
            "Sperrverzeichnis nicht anlegbar, Start ohne Schutz vor zweitem Start: %1")
                                    .arg(directory);
        return _noLock();
    }
    auto file = std::make_unique<QFile>(path);
    // Append keeps the open from truncating, so a running holder's line survives until this
    // process has won the lock.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << QStringLiteral(
            "Sperrdatei nicht zu öffnen, Start ohne Schutz vor zweitem Start: %1")
                                    .arg(file->errorString());
        return _noLock();
    }
    // Any failure to lock returns none, as if another instance held it.
    if (!lockFirstByte(*file))
        return std::nullopt;

    // The content only helps a person find the holder; a failed write does not weaken the lock.
    const QString line = QStringLiteral("pid=%1 gestartet=%2\n")
                             .arg(QCoreApplication::applicationPid())
                             .arg(clock.now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    // Only the lock's winner clears the old content and writes its own id and start time.
    file->resize(0);
    file->write(line.toUtf8());
    file->flush();

    SingleInstance instance;
    // The open QFile moves into the instance, where holdsLock sees it; the lock lasts while the
    // file stays open.
    instance._lockFile = std::move(file);
    return instance;
}
