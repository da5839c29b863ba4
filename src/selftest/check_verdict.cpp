/*
 * Maps each verdict to its report name.
 */
#include "selftest/check_verdict.h"

QString checkVerdictName(CheckVerdict verdict)
{
    switch (verdict) {
    case CheckVerdict::ok:
        return QStringLiteral("ok");
    case CheckVerdict::warn:
        return QStringLiteral("warn");
    case CheckVerdict::failed:
        return QStringLiteral("failed");
    case CheckVerdict::skipped:
        return QStringLiteral("skipped");
    }
    // Reached only for a value outside the enum, which then reports as failed.
    return QStringLiteral("failed");
}
