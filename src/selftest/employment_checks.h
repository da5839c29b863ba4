#pragma once

#include "selftest/check_outcome.h"
#include "selftest/self_test_step.h"

#include <QCoroTask>
#include <QList>

class SelfTestContext;

/// The groups "Beschäftigung und Modell" and "Zeiten und Kalender": the test employee's
/// employment and work model, and the time-account functions of the week, month and
/// account views.
class EmploymentChecks
{
public:
    explicit EmploymentChecks(SelfTestContext &context);

    QList<SelfTestStep> steps();

private:
    QCoro::Task<CheckOutcome> _employmentToday();
    QCoro::Task<CheckOutcome> _modelAssigned();
    QCoro::Task<CheckOutcome> _modelHours();
    QCoro::Task<CheckOutcome> _modelWorkdays();
    QCoro::Task<CheckOutcome> _dayBeforeStart();
    QCoro::Task<CheckOutcome> _weekTotals();
    QCoro::Task<CheckOutcome> _foreignRows();
    QCoro::Task<CheckOutcome> _absences();
    QCoro::Task<CheckOutcome> _namedHoliday();
    QCoro::Task<CheckOutcome> _halfHoliday();
    QCoro::Task<CheckOutcome> _workdaysOfModel();
    QCoro::Task<CheckOutcome> _unaccountedOvertime();
    QCoro::Task<CheckOutcome> _openTimes();
    QCoro::Task<CheckOutcome> _monthApproval();

    SelfTestContext &_context;
};
