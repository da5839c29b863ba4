// Feeds arbitrary bytes as a cached photo: up to the first line break they are the user
// number, after it the content of the cache file. Reading the entry must not crash, give
// the file whole or nothing, and give the same after the cache wrote those bytes itself.
#include "fuzz_require.h"
#include "services/photo_cache.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString folder;

void removeFolder()
{
    QDir(folder).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QByteArray path = QDir::tempPath().toLocal8Bit() + "/fuzz_photo_cache-XXXXXX";
    fuzzRequire(mkdtemp(path.data()) != nullptr, "the cache folder is made");
    folder = QString::fromLocal8Bit(path);
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QString userNr = QString::fromUtf8(lineEnd < 0 ? input : input.left(lineEnd));
    const QByteArray content = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);

    const QString name = PhotoCache::fileNameFor(userNr);
    fuzzRequire(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
            && name.endsWith(QStringLiteral(".img")) && name.size() <= 84,
        "the cache file name stays inside the folder");

    const PhotoCache cache(folder);
    QFile file(QDir(folder).filePath(name));
    fuzzRequire(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the cache file opens");
    fuzzRequire(file.write(content) == content.size(), "the cache file is written");
    file.close();

    const std::optional<QByteArray> read = cache.read(userNr);
    fuzzRequire(!read || *read == content, "a cached photo is the file whole");
    if (!userNr.isEmpty() && !content.isEmpty()) {
        cache.write(userNr, content);
        fuzzRequire(cache.read(userNr) == read, "the cache reads its own file alike");
    }
    return 0;
}
