/*
 * Parses the published version file: it must be a JSON object whose version field parses as an
 * application version, and its notes are trimmed. Any other input gives none.
 */
#include "services/update_manifest.h"

#include "api/server_values.h"
#include "config/json_text.h"

#include <QJsonObject>

std::optional<UpdateManifest> UpdateManifest::tryParse(const QString &text)
{
    const std::optional<QJsonValue> json = JsonText::decode(text.toUtf8());
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonObject object = json->toObject();
    const QJsonValue version = object.value(QStringLiteral("version"));
    // Only an absent field is rejected here; any value that is present is taken as text and must
    // parse as a version.
    if (version.isUndefined())
        return std::nullopt;
    const std::optional<AppVersion> parsed = AppVersion::tryParse(ServerValues::text(version));
    if (!parsed)
        return std::nullopt;
    return UpdateManifest{ *parsed,
        ServerValues::trimmedText(object.value(QStringLiteral("notes"))) };
}
