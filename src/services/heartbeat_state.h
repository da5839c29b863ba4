#pragma once

#include "config/ordered_json_object.h"
#include "services/connection_state.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// What one heartbeat tells about the terminal; assembled afresh by the terminal screen for
/// every beat.
struct HeartbeatState
{
    QString workplaceName;
    /// The version label; none while the version is not loaded yet.
    std::optional<QString> versionLabel;
    QString baseUrl;
    ConnectionState connection = ConnectionState::unknown;
    qsizetype waitingBookings = 0;
    /// When the terminal screen was created.
    QDateTime started;
    /// The last error text the terminal screen showed, "" when none.
    QString lastError;

    /// The workplace name trimmed, else the host name, else "Terminal".
    QString terminalName() const;
    /// "nicht erreichbar" while the server is offline, else "erreichbar".
    QString serverText() const;

    /// The heartbeat file's object, its keys in their fixed order, written at `writtenAt`.
    OrderedJsonObject toJson(const QDateTime &writtenAt) const;

    /// Local time "{yyyy}-{MM}-{dd}T{HH}:{mm}:{ss}.{zzz}" without offset; "" when invalid.
    static QString timeText(const QDateTime &time);
};
