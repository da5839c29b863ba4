#pragma once

#include "selftest/check_outcome.h"
#include "selftest/self_test_step.h"

#include <QCoroTask>
#include <QList>

class SelfTestContext;

/// The group "Urlaub": the vacation account, the list of requests and the day calculation.
class VacationChecks
{
public:
    explicit VacationChecks(SelfTestContext &context);

    QList<SelfTestStep> steps();

    /// The name of an `approvementstate`.
    static QString stateName(int state);

private:
    QCoro::Task<CheckOutcome> _account();
    QCoro::Task<CheckOutcome> _requests();
    QCoro::Task<CheckOutcome> _calculation();

    SelfTestContext &_context;
};
