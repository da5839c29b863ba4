/*
 * Keeps one photo file per user number in a folder and judges each file by its modification time
 * against the injected clock. read() and sweep() use the same rule in _isFresh, so a file is
 * served while sweep would keep it and deleted once read would refuse it. Writes go through
 * QSaveFile so a file is replaced whole; every failure is logged and swallowed, and an empty
 * folder turns all three operations off.
 */
#include "services/photo_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {

// Caps the name before ".img"; e.g. a 100-character number keeps its first 80 allowed characters.
constexpr qsizetype kMaximumNameLength = 80;

bool isSafeNameCharacter(QChar c)
{
    // Only ASCII letters, digits and three marks pass, so no path separator or non-ASCII character
    // reaches a file name.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'.' || u == u'_' || u == u'-';
}

/// A file cut short or overwritten by something else does not start like a picture.
bool looksLikePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // imageFormat() inspects the opening bytes through the buffer; an empty result means no image
    // plugin recognised them.
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

} // namespace

PhotoCache::PhotoCache(QString folder, std::chrono::milliseconds maximumAge, Clock clock)
    : _folder(std::move(folder))
    , _maximumAge(maximumAge)
    , _clock(std::move(clock))
{ }

QString PhotoCache::fileNameFor(const QString &userNr)
{
    QString name;
    // Disallowed characters are dropped, not replaced; e.g. "12/34" gives "1234.img".
    for (const QChar c : userNr) {
        if (isSafeNameCharacter(c))
            name.append(c);
    }
    // A number with no allowed character, e.g. "äö", becomes "_.img".
    if (name.isEmpty())
        name = QStringLiteral("_");
    return name.left(kMaximumNameLength) + QStringLiteral(".img");
}

std::optional<QByteArray> PhotoCache::read(const QString &userNr) const
{
    if (_folder.isEmpty() || userNr.isEmpty())
        return std::nullopt;
    const QString path = QDir(_folder).filePath(fileNameFor(userNr));
    const QFileInfo info(path);
    // A missing, stale or future-dated file counts as a miss without being opened.
    if (!info.exists() || !_isFresh(info.lastModified()))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote()
            << QStringLiteral("Foto-Cache nicht lesbar: %1").arg(file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // An empty or unrecognised file is a miss rather than a picture handed to the caller.
    if (bytes.isEmpty() || !looksLikePicture(bytes))
        return std::nullopt;
    return bytes;
}

void PhotoCache::write(const QString &userNr, const QByteArray &bytes) const
{
    // An empty photo is not cached, as read() would reject it anyway.
    if (_folder.isEmpty() || userNr.isEmpty() || bytes.isEmpty())
        return;
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(_folder)) {
        qWarning().noquote() << QStringLiteral(
            "Foto-Cache nicht schreibbar: Ordner %1 nicht anlegbar")
                                    .arg(QDir::toNativeSeparators(_folder));
        return;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so readers see the old or the
    // new photo.
    QSaveFile file(QDir(_folder).filePath(fileNameFor(userNr)));
    // Flushed first: commit() alone misses a write the disk refused and keeps an empty file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || !file.commit()) {
        // Without a commit the temporary file is discarded, so the previous photo stays in place.
        qWarning().noquote()
            << QStringLiteral("Foto-Cache nicht schreibbar: %1").arg(file.errorString());
    }
}

int PhotoCache::sweep() const
{
    if (_folder.isEmpty())
        return 0;
    const QDir folder(_folder);
    // A folder not created yet holds nothing to delete.
    if (!folder.exists())
        return 0;
    if (!folder.isReadable()) {
        qWarning().noquote() << QStringLiteral("Foto-Cache nicht lesbar: Ordner %1 nicht lesbar")
                                    .arg(QDir::toNativeSeparators(_folder));
        return 0;
    }
    int removed = 0;
    // Only ".img" files are looked at, hidden ones included; other files in the folder stay.
    const QFileInfoList entries = folder.entryInfoList(
        { QStringLiteral("*.img") }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (_isFresh(entry.lastModified()))
            continue;
        QFile file(entry.filePath());
        // A file that cannot be removed is logged and left; the result counts only removed files.
        if (file.remove())
            ++removed;
        else
            qWarning().noquote()
                << QStringLiteral("Foto im Cache nicht löschbar: %1").arg(file.errorString());
    }
    return removed;
}

bool PhotoCache::_isFresh(const QDateTime &modified) const
{
    const QDateTime now = _clock.now();
    // A file dated after now is not fresh; with the default seven days, a file exactly seven days
    // old is still fresh and one a millisecond older is not.
    return modified <= now && modified.msecsTo(now) <= _maximumAge.count();
}
