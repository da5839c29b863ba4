#pragma once

#include "selftest/check_outcome.h"
#include "selftest/self_test_step.h"

#include <QCoroTask>
#include <QList>

class SelfTestContext;

/// The group "Mitarbeiter": the functions that serve one employee at the terminal, tried on
/// the test employee. "Anwesenheitsstatus" keeps the status for later checks.
class EmployeeChecks
{
public:
    explicit EmployeeChecks(SelfTestContext &context);

    QList<SelfTestStep> steps();

private:
    QCoro::Task<CheckOutcome> _identify();
    QCoro::Task<CheckOutcome> _status();
    QCoro::Task<CheckOutcome> _activeStamp();
    QCoro::Task<CheckOutcome> _weekPairs();
    QCoro::Task<CheckOutcome> _pairByNumber();
    QCoro::Task<CheckOutcome> _forgottenPunchOuts();

    SelfTestContext &_context;
};
