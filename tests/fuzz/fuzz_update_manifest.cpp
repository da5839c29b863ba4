// Feeds arbitrary text as the published version file to its reading: a manifest it finds
// must read back the same from a file written with its version and notes, and compare
// equal to itself.
#include "fuzz_require.h"
#include "services/update_manifest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<UpdateManifest> manifest = UpdateManifest::tryParse(
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (!manifest)
        return 0;
    fuzzRequire(manifest->version.major >= 0 && manifest->version.minor >= 0
            && manifest->version.patch >= 0,
        "version numbers are not negative");
    fuzzRequire(manifest->version.compareTo(manifest->version) == 0, "a version equals itself");
    const QJsonObject file{ { QStringLiteral("version"), manifest->version.toString() },
        { QStringLiteral("notes"), manifest->notes } };
    const std::optional<UpdateManifest> again
        = UpdateManifest::tryParse(QString::fromUtf8(QJsonDocument(file).toJson()));
    fuzzRequire(again && again->version == manifest->version && again->notes == manifest->notes,
        "a manifest reads back from its own version and notes");
    return 0;
}
