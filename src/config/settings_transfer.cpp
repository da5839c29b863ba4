/*
 * Writes and reads the settings export file. exportText wraps the persisted fields of a record
 * with a format marker and a local timestamp. tryImport accepts either that wrapper or a bare
 * settings object and adds the secrets of the current record.
 */
#include "config/settings_transfer.h"

#include "config/json_text.h"
#include "config/ordered_json_object.h"

#include <QJsonObject>
#include <QJsonValue>

QString SettingsTransfer::formatName()
{
    return QStringLiteral("qvdazevodiro-einstellungen");
}

QString SettingsTransfer::proposedFileName()
{
    return QStringLiteral("qvdazevodiro-einstellungen.json");
}

QString SettingsTransfer::exportText(const TerminalSettings &settings, const QDateTime &now)
{
    OrderedJsonObject file;
    file.insert(QStringLiteral("format"), formatName());
    file.insert(QStringLiteral("stand"),
        now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
    file.insert(QStringLiteral("einstellungen"), settings.toOrderedJson());
    // A newline follows the indented text, so the file ends with a line break.
    return QString::fromUtf8(file.toIndentedText(2) + '\n');
}

std::optional<TerminalSettings> SettingsTransfer::tryImport(
    const QString &text, const TerminalSettings &current)
{
    const std::optional<QJsonValue> decoded = JsonText::decode(text.toUtf8());
    // The format value is never checked; only the shape and baseUrl decide.
    if (!decoded || !decoded->isObject())
        return std::nullopt;
    QJsonObject object = decoded->toObject();
    const QJsonValue inner = object.value(QLatin1String("einstellungen"));
    // When einstellungen is missing or is not an object, the outer object itself is read as the
    // settings.
    if (inner.isObject())
        object = inner.toObject();
    const QJsonValue baseUrl = object.value(QLatin1String("baseUrl"));
    // A whitespace-only baseUrl such as "  " counts as blank and rejects the whole text.
    if (!baseUrl.isString() || baseUrl.toString().trimmed().isEmpty())
        return std::nullopt;
    // The secrets come from current, because toOrderedJson writes none into the file.
    return TerminalSettings::fromJson(object)
        .withServicePassword(current.servicePassword())
        .withApiPassword(current.apiPassword())
        .withApiKey(current.apiKey());
}
