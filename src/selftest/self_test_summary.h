/*
 * Declares the summary of a result list: the counts of() fills in and the two report lines built
 * from them.
 */
#pragma once

#include "selftest/api_check_result.h"

#include <QList>
#include <QString>

#include <chrono>

/// The counts of a list of results and the two lines that sum them up.
class SelfTestSummary
{
public:
    static SelfTestSummary of(const QList<ApiCheckResult> &results);

    int total() const { return _total; }
    const QList<ApiCheckResult> &failed() const { return _failed; }
    const QList<ApiCheckResult> &warned() const { return _warned; }
    int skipped() const { return _skipped; }
    // Everything not failed, warned or skipped counts as ok. For example, 10 results with 2
    // failed, 1 warned and 1 skipped give 6.
    int okCount() const { return _total - int(_failed.size()) - int(_warned.size()) - _skipped; }
    std::chrono::microseconds duration() const { return _duration; }

    QString headline() const;
    QString detail() const;

    /// "1 Hinweis", "2 Hinweise".
    static QString hints(int count);

private:
    int _total = 0;
    QList<ApiCheckResult> _failed;
    QList<ApiCheckResult> _warned;
    int _skipped = 0;
    std::chrono::microseconds _duration{ 0 };
};
