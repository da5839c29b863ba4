#pragma once

#include "platform/app_paths.h"
#include "util/clock.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

/// Employee photos from the server kept on disk, one file per user number, so that a busy
/// terminal does not fetch the same picture at every identification. A file older than the
/// maximum age, dated in the future, empty or not a picture is not used. Failures only cost
/// the cached copy; they are printed to the debug output and never passed on.
class PhotoCache
{
public:
    static constexpr std::chrono::hours defaultMaximumAge{ 7 * 24 };

    /// "" as the folder turns the cache off.
    explicit PhotoCache(QString folder = AppPaths::defaultPhotoCacheDirectory(),
        std::chrono::milliseconds maximumAge = defaultMaximumAge, Clock clock = Clock());

    const QString &folder() const { return _folder; }

    /// The cached photo, none when there is no usable one.
    std::optional<QByteArray> read(const QString &userNr) const;
    /// Replaces the cached photo; a reader never sees half a file.
    void write(const QString &userNr, const QByteArray &bytes) const;
    /// Deletes the cache files that are too old or dated in the future; returns how many.
    int sweep() const;

    /// The user number reduced to letters, digits, ".", "_" and "-" (at least "_", at most
    /// 80 characters) plus ".img".
    static QString fileNameFor(const QString &userNr);

private:
    bool _isFresh(const QDateTime &modified) const;

    QString _folder;
    std::chrono::milliseconds _maximumAge;
    Clock _clock;
};
