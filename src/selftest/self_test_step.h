#pragma once

#include "selftest/check_outcome.h"

#include <QCoroTask>
#include <QString>

#include <functional>

/// One entry of the self-test catalogue. The step hint (empty for none) becomes the hint of
/// the result when the check throws.
struct SelfTestStep
{
    using Check = std::function<QCoro::Task<CheckOutcome>()>;

    QString group;
    QString title;
    Check check;
    QString stepHint;
};
