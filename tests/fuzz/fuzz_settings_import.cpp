// Feeds arbitrary text as a settings export file (or a stored settings object) to the
// import. An imported record must keep the terminal's own secrets, export without them and
// come back unchanged from its own export file and from its stored form.
#include "config/settings_transfer.h"
#include "fuzz_require.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

TerminalSettings withSecrets()
{
    return TerminalSettings()
        .withServicePassword(QStringLiteral("dienst-geheim"))
        .withApiPassword(QStringLiteral("schnittstelle-geheim"))
        .withApiKey(QStringLiteral("schluessel-geheim"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const TerminalSettings current = withSecrets();
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<TerminalSettings> imported = SettingsTransfer::tryImport(text, current);
    if (!imported)
        return 0;
    fuzzRequire(imported->servicePassword() == current.servicePassword()
            && imported->apiPassword() == current.apiPassword()
            && imported->apiKey() == current.apiKey(),
        "the import keeps the terminal's secrets");

    const QString exported
        = SettingsTransfer::exportText(*imported, QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    for (const QString &secret :
        { current.servicePassword(), current.apiPassword(), current.apiKey() })
        fuzzRequire(!exported.contains(secret), "the export holds no secret");

    const std::optional<TerminalSettings> again = SettingsTransfer::tryImport(exported, current);
    fuzzRequire(again && *again == *imported, "the export file imports to the same record");
    const std::optional<TerminalSettings> stored
        = SettingsTransfer::tryImport(QString::fromUtf8(imported->toJsonText()), current);
    fuzzRequire(stored && *stored == *imported, "the stored form imports to the same record");
    return 0;
}
