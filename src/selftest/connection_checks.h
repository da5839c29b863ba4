#pragma once

#include "selftest/check_outcome.h"
#include "selftest/self_test_step.h"

#include <QCoroTask>
#include <QList>

class SelfTestContext;

/// The groups "Verbindung", "Rechte" and "Stammdaten": is the server there, does it take
/// the service account with the rights the terminal needs, and can the master data be read.
/// "Mitarbeiterliste" chooses the test employee of the run.
class ConnectionChecks
{
public:
    explicit ConnectionChecks(SelfTestContext &context);

    QList<SelfTestStep> steps();

private:
    QCoro::Task<CheckOutcome> _reachable();
    QCoro::Task<CheckOutcome> _answerTime();
    QCoro::Task<CheckOutcome> _clock();
    QCoro::Task<CheckOutcome> _rights();
    QCoro::Task<CheckOutcome> _unreportedRights();
    QCoro::Task<CheckOutcome> _employeeList();
    QCoro::Task<CheckOutcome> _workplaces();
    QCoro::Task<CheckOutcome> _presence();

    SelfTestContext &_context;
};
