/*
 * Declares the read-only presence-board row. fromJson is its only way in, since the default
 * constructor is private, and every field is set from the server's JSON there.
 */
#pragma once

#include "api/presence_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

/// One row of the presence board (an item of `GetActiveTimestamps`).
class PresenceEntry
{
public:
    static PresenceEntry fromJson(const QJsonObject &json);

    const QString &userNr() const { return _userNr; }
    const QString &firstname() const { return _firstname; }
    const QString &lastname() const { return _lastname; }
    PresenceState presenceState() const { return _presenceState; }
    const QString &presenceStateText() const { return _presenceStateText; }
    const std::optional<QDateTime> &firstStampTime() const { return _firstStampTime; }

    /// "{firstname} {lastname}", leaving out an empty part.
    QString displayName() const;

private:
    PresenceEntry() = default;

    QString _userNr;
    QString _firstname;
    QString _lastname;
    // An entry whose code lies outside 1 to 3 keeps unknown, because presenceStateFromCode maps
    // such codes to it.
    PresenceState _presenceState = PresenceState::unknown;
    QString _presenceStateText;
    std::optional<QDateTime> _firstStampTime;
};
