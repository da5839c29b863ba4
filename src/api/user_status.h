#pragma once

#include "api/presence_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

/// Presence and day figures of one employee (the `WTGetUserStatus` answer). Hours are
/// decimal hours.
class UserStatus
{
public:
    static UserStatus fromJson(const QJsonObject &json);

    const QString &userNr() const { return _userNr; }
    PresenceState presenceState() const { return _presenceState; }
    /// The server's own wording of the state, shown and logged as is.
    const QString &presenceStateText() const { return _presenceStateText; }
    /// "" when no stamp is running.
    const QString &activeWorktimestampNr() const { return _activeWorktimestampNr; }
    const QString &activeWorktimestampPairNr() const { return _activeWorktimestampPairNr; }
    /// Workplace of the running stamp.
    const QString &workplaceNr() const { return _workplaceNr; }
    const std::optional<QDateTime> &lastStampTime() const { return _lastStampTime; }
    double totalHoursDay() const { return _totalHoursDay; }
    /// Today including the running stamp.
    double totalHoursDayWithCurrent() const { return _totalHoursDayWithCurrent; }
    double totalHoursWeek() const { return _totalHoursWeek; }
    /// The balance of the time account.
    double overtimeHours() const { return _overtimeHours; }
    const QString &vacationLeftText() const { return _vacationLeftText; }
    double vacationDaysLeft() const { return _vacationDaysLeft; }

    bool hasOpenStamp() const;

private:
    UserStatus() = default;

    QString _userNr;
    PresenceState _presenceState = PresenceState::unknown;
    QString _presenceStateText;
    QString _activeWorktimestampNr;
    QString _activeWorktimestampPairNr;
    QString _workplaceNr;
    std::optional<QDateTime> _lastStampTime;
    double _totalHoursDay = 0;
    double _totalHoursDayWithCurrent = 0;
    double _totalHoursWeek = 0;
    double _overtimeHours = 0;
    QString _vacationLeftText;
    double _vacationDaysLeft = 0;
};
