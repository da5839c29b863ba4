#pragma once

#include "api/employee_summary.h"
#include "api/user_status.h"
#include "api/worktime_total.h"
#include "selftest/self_test_services.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

/// What the checks of one run share: the services, the test employee with its status, the
/// cached day totals, and the small helpers that several groups use. Made for one run.
class SelfTestContext
{
public:
    explicit SelfTestContext(SelfTestServices services);

    SelfTestServices &services() { return _services; }
    QDate today() const;

    const std::optional<EmployeeSummary> &employee() const { return _employee; }
    void setEmployee(std::optional<EmployeeSummary> employee) { _employee = std::move(employee); }
    const std::optional<UserStatus> &status() const { return _status; }
    void setStatus(UserStatus status) { _status = std::move(status); }

    /// `WTEmploymentsUserGetEmployment` on that day; none when the answer names no employment.
    QCoro::Task<std::optional<QJsonObject>> employmentOn(QString userNr, QDate day);
    /// The test employee's own day totals with a date, oldest first; fetched once per run.
    QCoro::Task<QList<WorktimeTotal>> allTotals();
    /// `TimeAccount::workdays` of these days, all asked at the same time. Fails as the one by
    /// one read does: with the error of the first day, in the order given, whose answer failed.
    QCoro::Task<QMap<QDate, bool>> workdays(QString userNr, QList<QDate> days);
    /// GET `/api/workmodelweeks`, one page of 200.
    QCoro::Task<QJsonValue> workModels();
    QCoro::Task<std::optional<QDate>> newestDay();
    QCoro::Task<QList<WorktimeTotal>> weekOfNewest();
    QCoro::Task<QList<WorktimeTotal>> monthOfNewest();

    /// DD.MM.YYYY; "?" for none.
    static QString day(const std::optional<QDate> &date);
    /// Two decimals with a point.
    static QString h(double hours);
    /// YYYY-MM-DD "T00:00:00".
    static QString iso(QDate date);
    /// D.M. without leading zeros.
    static QString shortDay(QDate date);

    static const QString noEmployee;
    static const QString emptyGuid;

private:
    SelfTestServices _services;
    std::optional<EmployeeSummary> _employee;
    std::optional<UserStatus> _status;
    std::optional<QList<WorktimeTotal>> _totals;
};
