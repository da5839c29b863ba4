/*
 * Builds the content of the heartbeat file from one HeartbeatState. toJson inserts a fixed set of
 * keys in a fixed order. The helpers below derive the terminal name, the wording for the server
 * and the local timestamps.
 */
#include "services/heartbeat_state.h"

#include "platform/system_facts.h"

QString HeartbeatState::terminalName() const
{
    const QString name = workplaceName.trimmed();
    if (!name.isEmpty())
        return name;
    const QString host = SystemFacts::hostName().trimmed();
    // A workplace name made only of spaces falls through to the host name, and an empty host name
    // falls through to the fixed "Terminal".
    return host.isEmpty() ? QStringLiteral("Terminal") : host;
}

QString HeartbeatState::serverText() const
{
    // Only offline is shown as unreachable; unknown and every other connection state read as
    // reachable.
    return connection == ConnectionState::offline ? QStringLiteral("nicht erreichbar")
                                                  : QStringLiteral("erreichbar");
}

OrderedJsonObject HeartbeatState::toJson(const QDateTime &writtenAt) const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("terminal"), terminalName());
    json.insert(QStringLiteral("version"), versionLabel.value_or(QStringLiteral("unbekannt")));
    json.insert(QStringLiteral("zeit"), timeText(writtenAt));
    json.insert(QStringLiteral("gestartet"), timeText(started));
    json.insert(QStringLiteral("server"), serverText());
    json.insert(QStringLiteral("serveradresse"), baseUrl);
    json.insert(QStringLiteral("wartende_buchungen"), static_cast<qint64>(waitingBookings));
    json.insert(QStringLiteral("letzter_fehler"), lastError);
    return json;
}

QString HeartbeatState::timeText(const QDateTime &time)
{
    // An unset time, such as a start time that was never filled in, gives an empty string rather
    // than text for an invalid date.
    if (!time.isValid())
        return {};
    // The time is converted to local time first, so a UTC value is written in the terminal's own
    // zone, always with milliseconds and never with an offset.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}
