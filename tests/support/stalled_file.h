#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

/// A FIFO in place of a file: open() on it hangs, like a file on a stalled network share,
/// until the test opens the other end. Should the test itself hang in such an open(), a
/// rescue thread opens the other end after `rescueAfter`, so the test fails instead of
/// hanging.
class StalledFile
{
public:
    static constexpr std::chrono::seconds rescueAfter{ 20 };

    explicit StalledFile(QString path);
    ~StalledFile();
    StalledFile(const StalledFile &) = delete;
    StalledFile &operator=(const StalledFile &) = delete;

    bool isValid() const { return _valid; }
    const QString &path() const { return _path; }

    /// Lets a writer that hangs in open() go on and returns what it wrote until it closed.
    QByteArray readFromWriter() const;
    /// Waits (up to 10 seconds, with the event loop running) for a reader to hang in open(),
    /// then hands it `text` and the end of the file.
    bool writeToReader(const QByteArray &text) const;

private:
    void _rescue();

    QString _path;
    bool _valid = false;
    std::mutex _mutex;
    std::condition_variable _released;
    bool _done = false;
    std::thread _rescuer;
};
