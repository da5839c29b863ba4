#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The server's total of one day (an item of `/api/worktimetotals`), in decimal hours.
class WorktimeTotal
{
public:
    static WorktimeTotal fromJson(const QJsonObject &json);

    const std::optional<QDateTime> &itemDate() const { return _itemDate; }
    /// Worked ("Ist").
    double actualHours() const { return _actualHours; }
    /// Due ("Soll").
    double targetHours() const { return _targetHours; }
    /// The day's difference.
    double overtimeHours() const { return _overtimeHours; }
    double breakHours() const { return _breakHours; }
    double vacationHours() const { return _vacationHours; }
    double sickHours() const { return _sickHours; }
    const QString &absenceTypeName() const { return _absenceTypeName; }
    bool hasManualEntries() const { return _hasManualEntries; }
    const QList<int> &warningTags() const { return _warningTags; }

    bool isAbsence() const;
    bool hasWarnings() const;
    bool hasCriticalWarning() const;
    /// One German text per tag, in tag order.
    QStringList warningLabels() const;

private:
    WorktimeTotal() = default;

    std::optional<QDateTime> _itemDate;
    double _actualHours = 0;
    double _targetHours = 0;
    double _overtimeHours = 0;
    double _breakHours = 0;
    double _vacationHours = 0;
    double _sickHours = 0;
    QString _absenceTypeName;
    bool _hasManualEntries = false;
    QList<int> _warningTags;
};
