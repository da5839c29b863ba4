#include "stalled_file.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Reads `fd` until every writer has closed it.
QByteArray readToEnd(int fd)
{
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t size = ::read(fd, buffer, sizeof buffer);
        if (size <= 0)
            return content;
        content.append(buffer, size);
    }
}

} // namespace

StalledFile::StalledFile(QString path)
    : _path(std::move(path))
    , _valid(::mkfifo(QFile::encodeName(_path).constData(), 0600) == 0)
{
    if (_valid)
        _rescuer = std::thread(&StalledFile::_rescue, this);
}

StalledFile::~StalledFile()
{
    {
        const std::lock_guard lock(_mutex);
        _done = true;
    }
    _released.notify_all();
    if (_rescuer.joinable())
        _rescuer.join();
}

QByteArray StalledFile::readFromWriter() const
{
    const int fd = ::open(QFile::encodeName(_path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return {};
    // Blocking from here on, so that the read waits for the writer's last byte.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const QByteArray content = readToEnd(fd);
    ::close(fd);
    return content;
}

bool StalledFile::writeToReader(const QByteArray &text) const
{
    // Without a reader, a non-blocking open for writing fails; it succeeds once one waits.
    int fd = -1;
    const QByteArray name = QFile::encodeName(_path);
    if (!QTest::qWaitFor(
            [&] { return (fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK)) >= 0; }, 10000))
        return false;
    const bool written = ::write(fd, text.constData(), text.size()) == text.size();
    ::close(fd);
    return written;
}

void StalledFile::_rescue()
{
    std::unique_lock lock(_mutex);
    if (_released.wait_for(lock, rescueAfter, [this] { return _done; }))
        return;
    lock.unlock();
    // Both ends at once never blocks; a hanging reader then sees the end of the file, and a
    // hanging writer's bytes are read away until it closes.
    const int fd = ::open(QFile::encodeName(_path).constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return;
    char buffer[4096];
    for (int round = 0; round < 100; ++round) {
        if (::read(fd, buffer, sizeof buffer) <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(fd);
}
