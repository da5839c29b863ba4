#pragma once

#include "api/stamp_device.h"
#include "api/stamp_mode.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

/// One come/leave pair of stamps (an item of `WTGetWorktimestampPairs`).
class WorktimestampPair
{
public:
    static WorktimestampPair fromJson(const QJsonObject &json);

    const QString &pairNr() const { return _pairNr; }
    const QString &userNr() const { return _userNr; }
    /// The day the pair belongs to.
    const std::optional<QDateTime> &itemDate() const { return _itemDate; }
    const std::optional<QDateTime> &fromTime() const { return _fromTime; }
    const std::optional<QDateTime> &tillTime() const { return _tillTime; }
    /// The running stamp.
    bool isCurrent() const { return _isCurrent; }
    const QString &workplaceName() const { return _workplaceName; }
    const QString &workplaceNr() const { return _workplaceNr; }
    StampMode stampMode() const { return _stampMode; }
    StampDevice stampDevice() const { return _stampDevice; }
    /// The closing stamp; "" while the pair is open.
    const QString &leavesNr() const { return _leavesNr; }
    /// The server filled in the end itself.
    bool isVirtualTill() const { return _isVirtualTill; }

    /// An open or only virtually closed pair of a day before `today`: a punch-out that was
    /// forgotten and still has to be closed.
    bool isForgotten(QDate today) const;

private:
    WorktimestampPair() = default;

    QString _pairNr;
    QString _userNr;
    std::optional<QDateTime> _itemDate;
    std::optional<QDateTime> _fromTime;
    std::optional<QDateTime> _tillTime;
    bool _isCurrent = false;
    QString _workplaceName;
    QString _workplaceNr;
    StampMode _stampMode = StampMode::unknown;
    StampDevice _stampDevice = StampDevice::unknown;
    QString _leavesNr;
    bool _isVirtualTill = false;
};
