#pragma once

#include "api/month_approval_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

/// The confirmation and approval record of one month.
class MonthApproval
{
public:
    /// From the `WTMonthtotalRequestGetByYearMonth` answer; carries no state code.
    static MonthApproval fromJson(const QJsonObject &json);
    /// From a day total that carries its month's request in the `mtr_` members; none when
    /// the year is before 2000 or the month is not 1 to 12. Hours and counts are 0.
    static std::optional<MonthApproval> fromDailyRecord(const QJsonObject &json);
    /// A month without a request.
    static MonthApproval none(int year, int month);

    const QString &requestNr() const { return _requestNr; }
    int year() const { return _year; }
    int month() const { return _month; }
    double actualHours() const { return _actualHours; }
    double targetHours() const { return _targetHours; }
    double overtimeHours() const { return _overtimeHours; }
    double vacationHours() const { return _vacationHours; }
    double sickHours() const { return _sickHours; }
    int warningCount() const { return _warningCount; }
    int errorCount() const { return _errorCount; }
    const std::optional<QDateTime> &confirmedAt() const { return _confirmedAt; }
    const std::optional<QDateTime> &approvedAt() const { return _approvedAt; }
    const std::optional<QDateTime> &accountedAt() const { return _accountedAt; }
    const std::optional<QDateTime> &rejectedAt() const { return _rejectedAt; }
    const QString &rejectionComment() const { return _rejectionComment; }
    const std::optional<int> &stateCode() const { return _stateCode; }

    /// A state code other than 0 decides; without one, the dates of an existing request
    /// decide, the furthest step first.
    MonthApprovalState state() const;
    /// The date of the step `state` names; none while not submitted.
    std::optional<QDateTime> stateDate() const;

private:
    MonthApproval() = default;

    QString _requestNr;
    int _year = 0;
    int _month = 0;
    double _actualHours = 0;
    double _targetHours = 0;
    double _overtimeHours = 0;
    double _vacationHours = 0;
    double _sickHours = 0;
    int _warningCount = 0;
    int _errorCount = 0;
    std::optional<QDateTime> _confirmedAt;
    std::optional<QDateTime> _approvedAt;
    std::optional<QDateTime> _accountedAt;
    std::optional<QDateTime> _rejectedAt;
    QString _rejectionComment;
    std::optional<int> _stateCode;
};
