/*
 * Builds a presence-board row from a server JSON object, trimming the names and the state text and
 * mapping the numeric presence code to PresenceState. displayName joins the first and last name
 * with one space, so a row with only a last name shows just that name.
 */
#include "api/presence_entry.h"

#include "api/server_values.h"

#include <QStringList>

PresenceEntry PresenceEntry::fromJson(const QJsonObject &json)
{
    using namespace ServerValues;
    const auto member = [&json](const char *key) { return json.value(QLatin1String(key)); };
    PresenceEntry entry;
    entry._userNr = text(member("user_nr"));
    entry._firstname = trimmedText(member("firstname"));
    entry._lastname = trimmedText(member("lastname"));
    entry._presenceState = presenceStateFromCode(toInt(member("presencestate")));
    entry._presenceStateText = trimmedText(member("presencestatetext"));
    entry._firstStampTime = parseServerDateTime(member("firststamptime"));
    return entry;
}

QString PresenceEntry::displayName() const
{
    QStringList parts;
    if (!_firstname.isEmpty())
        parts.append(_firstname);
    if (!_lastname.isEmpty())
        parts.append(_lastname);
    return parts.join(QLatin1Char(' '));
}
