// Feeds arbitrary bytes as the stored punch queue: up to the first NUL byte they are the
// preferences file, after it the journal of finished punches. Loading must not crash and
// must be stable: loading again, saving what was loaded and adding a punch keep every
// punch as it was.
#include "fuzz_require.h"
#include "platform/app_paths.h"
#include "services/pending_punch_store.h"
#include "services/punch_journal.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QDateTime now(QDate(2026, 12, 16), QTime(8, 30));
QString profile;

void writeFile(const QString &path, const QByteArray &bytes, qint64 stamp)
{
    QFile file(path);
    fuzzRequire(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the test file opens");
    fuzzRequire(file.write(bytes) == bytes.size(), "the test file is written");
    // The preferences store keeps files it has read and reads one again only when its time
    // or size changed; every input gets a time of its own.
    fuzzRequire(
        file.setFileTime(QDateTime::fromSecsSinceEpoch(stamp), QFileDevice::FileModificationTime),
        "the test file gets its time");
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> textsOf(const QList<PendingPunch> &punches)
{
    QList<QByteArray> texts;
    for (const PendingPunch &punch : punches)
        texts.append(punch.toJsonText());
    return texts;
}

void removeProfile()
{
    QDir(profile).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("TZ", "Europe/Berlin", 1);
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/fuzz_punch_queue-XXXXXX";
    fuzzRequire(mkdtemp(folder.data()) != nullptr, "the profile folder is made");
    profile = QString::fromLocal8Bit(folder);
    AppPaths::setProfile(profile);
    std::atexit(removeProfile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static qint64 stamp = 946684800;
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray stored = split < 0 ? input : input.left(split);
    const QString preferences = QDir(profile).filePath(QStringLiteral("preferences.ini"));
    writeFile(preferences, stored, ++stamp);
    QFile::remove(PunchJournal::filePath());
    if (split >= 0)
        writeFile(PunchJournal::filePath(), input.mid(split + 1), stamp);

    const bool readable = AppPaths::openPreferences()->status() == QSettings::NoError;
    const PendingPunchStore store{ Clock([] { return now; }) };
    const QList<PendingPunch> loaded = store.load();
    // The preferences store reports a format error only to the first reader of a changed
    // file, and the queue then reads and writes what could be parsed: the properties below
    // hold for files that parse.
    if (!readable)
        return 0;

    fuzzRequire(textsOf(store.load()) == textsOf(loaded), "loading again gives the same punches");
    const PendingPunchStore::Split parts = store.split(loaded);
    fuzzRequire(parts.fresh.size() + parts.expired.size() == loaded.size(),
        "every punch is fresh or expired");

    fuzzRequire(store.save(loaded), "the loaded punches are saved");
    fuzzRequire(textsOf(store.load()) == textsOf(loaded), "saved punches load the same");

    const PendingPunch punch(QStringLiteral("{D80BCC7D-6ECF-56A9-91F2-E42BE61D7E62}"),
        QStringLiteral("Anna Müller (4711)"), PendingAction::leave,
        QStringLiteral("2026-12-16T08:29:00"), now, std::chrono::minutes(60));
    // A file that the preferences store rewrites into one it then cannot read refuses the
    // punch, as the queue does with any unreadable store; a punch it takes must be kept.
    if (!store.add(punch))
        return 0;
    QList<QByteArray> expected = textsOf(loaded);
    expected.append(punch.toJsonText());
    if (expected.size() > PendingPunchStore::maximumCount)
        expected.remove(0, expected.size() - PendingPunchStore::maximumCount);
    fuzzRequire(textsOf(store.load()) == expected, "adding keeps the stored punches");
    return 0;
}
