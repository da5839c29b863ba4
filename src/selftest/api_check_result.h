#pragma once

#include "selftest/check_verdict.h"

#include <QString>

#include <chrono>

/// The recorded result of one step of the self-test.
struct ApiCheckResult
{
    QString group;
    QString title;
    CheckVerdict verdict = CheckVerdict::ok;
    QString text;
    /// Empty for none.
    QString hint;
    std::chrono::microseconds duration{ 0 };

    bool hasHint() const { return !hint.isEmpty(); }
};
