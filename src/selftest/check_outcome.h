#pragma once

#include "selftest/check_verdict.h"

#include <QString>

/// What one check returns: its verdict, a one-line result and, where something is wrong or
/// worth knowing, a hint (lines separated by line breaks; empty for none).
struct CheckOutcome
{
    CheckVerdict verdict = CheckVerdict::ok;
    QString text;
    QString hint;

    static CheckOutcome ok(QString text) { return { CheckVerdict::ok, std::move(text), {} }; }
    static CheckOutcome warn(QString text, QString hint)
    {
        return { CheckVerdict::warn, std::move(text), std::move(hint) };
    }
    static CheckOutcome failed(QString text, QString hint = {})
    {
        return { CheckVerdict::failed, std::move(text), std::move(hint) };
    }
    static CheckOutcome skipped(QString text)
    {
        return { CheckVerdict::skipped, std::move(text), {} };
    }
};
