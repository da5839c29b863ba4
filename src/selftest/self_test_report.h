#pragma once

#include "selftest/api_check_result.h"

#include <QDateTime>
#include <QList>
#include <QString>

/// The plain-text report of a self-test run, for the clipboard and the terminal's console.
class SelfTestReport
{
public:
    /// `written` is the local time of writing, shown in the report's second line.
    static QString asText(const QList<ApiCheckResult> &results, const QDateTime &written);
    /// As above, written now.
    static QString asText(const QList<ApiCheckResult> &results);

    /// The 9 characters wide marker of a verdict.
    static QString marker(CheckVerdict verdict);
};
