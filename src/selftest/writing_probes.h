#pragma once

#include "config/ordered_json_object.h"
#include "selftest/check_outcome.h"
#include "selftest/self_test_step.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class SelfTestContext;

/// The groups "Schreibende Funktionen" and "Urlaub: Genehmigungsphasen": every writing
/// function the terminal and the vacation stages use, called with the empty GUID for every
/// record so that a server that knows the function refuses it and nothing is written.
class WritingProbes
{
public:
    explicit WritingProbes(SelfTestContext &context);

    /// Built at the start of the run: the times sent are those of that moment.
    QList<SelfTestStep> steps();

    /// Calls the method; its refusal of the record is the good outcome, a missing method or
    /// other parameters are thrown on.
    QCoro::Task<CheckOutcome> probeSignature(QString method, OrderedJsonObject params);

private:
    SelfTestContext &_context;
};
