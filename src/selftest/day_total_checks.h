#pragma once

#include "selftest/check_outcome.h"
#include "selftest/self_test_step.h"

#include <QCoroTask>
#include <QList>

class SelfTestContext;

/// The groups "Plausibilität der Tagessummen" and "Wochen- und Monatsauswertung": the
/// server's stored day totals of the test employee, each day on its own and the week and
/// month of the newest day.
class DayTotalChecks
{
public:
    explicit DayTotalChecks(SelfTestContext &context);

    QList<SelfTestStep> steps();

    /// Two hour values count as equal up to this difference.
    static constexpr double tolerance = 0.02;

private:
    QCoro::Task<CheckOutcome> _balance();
    QCoro::Task<CheckOutcome> _range();
    QCoro::Task<CheckOutcome> _duplicates();
    QCoro::Task<CheckOutcome> _absenceWithWork();
    QCoro::Task<CheckOutcome> _pairsWithoutTotal();
    QCoro::Task<CheckOutcome> _weekSum();
    QCoro::Task<CheckOutcome> _weekTarget();
    QCoro::Task<CheckOutcome> _targetOnWorkdays();
    QCoro::Task<CheckOutcome> _monthSum();
    QCoro::Task<CheckOutcome> _monthOwnDays();

    SelfTestContext &_context;
};
