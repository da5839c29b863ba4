/*
 * Counts the verdicts of a list of results and renders the two summary lines. of() walks the
 * results once: failed and warned results are kept whole, skipped ones are only counted, and every
 * duration is added up. headline() and detail() read only those counts.
 */
#include "selftest/self_test_summary.h"

#include <QStringList>

SelfTestSummary SelfTestSummary::of(const QList<ApiCheckResult> &results)
{
    SelfTestSummary summary;
    summary._total = int(results.size());
    for (const ApiCheckResult &result : results) {
        // Each result lands in at most one bucket; results with the ok verdict are not stored and
        // are derived later by okCount().
        if (result.verdict == CheckVerdict::failed)
            summary._failed.append(result);
        else if (result.verdict == CheckVerdict::warn)
            summary._warned.append(result);
        else if (result.verdict == CheckVerdict::skipped)
            ++summary._skipped;
        // Skipped and failed results add their duration too.
        summary._duration += result.duration;
    }
    return summary;
}

QString SelfTestSummary::hints(int count)
{
    // Only a count of exactly 1 takes the singular, so 0 gives "0 Hinweise".
    return QStringLiteral("%1 %2").arg(count).arg(
        count == 1 ? QStringLiteral("Hinweis") : QStringLiteral("Hinweise"));
}

QString SelfTestSummary::headline() const
{
    if (_total == 0)
        return QStringLiteral("Nichts geprüft.");
    // Failures outrank warnings: with 2 failed and 3 warned results the headline is "2 Fehler
    // gefunden."
    if (_failed.isEmpty() && _warned.isEmpty())
        return QStringLiteral("Alles in Ordnung — %1 Prüfungen ohne Beanstandung.").arg(_total);
    if (!_failed.isEmpty())
        return QStringLiteral("%1 Fehler gefunden.").arg(_failed.size());
    return QStringLiteral("Keine Fehler, aber %1.").arg(hints(int(_warned.size())));
}

QString SelfTestSummary::detail() const
{
    QStringList parts{ QStringLiteral("%1 in Ordnung").arg(okCount()) };
    if (!_warned.isEmpty())
        parts.append(hints(int(_warned.size())));
    if (_skipped > 0)
        parts.append(QStringLiteral("%1 übersprungen").arg(_skipped));
    // The duration is cut to whole milliseconds and shown with one decimal: 1234567 µs gives 1234
    // ms and then "1.2 s".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(_duration);
    parts.append(QStringLiteral("%1 s").arg(double(millis.count()) / 1000.0, 0, 'f', 1));
    return parts.join(QStringLiteral(" · "));
}
