/*
 * Turns a list of check results into the plain-text report. The text opens with a title line and
 * the time of writing. Then come the results, under a heading for each group, with their hints
 * indented below them. SelfTestSummary supplies the headline and detail lines, followed by a recap
 * of every failed check. The one-argument asText only stamps the current time and hands over to
 * the two-argument form.
 */
#include "selftest/self_test_report.h"

#include "selftest/self_test_summary.h"

#include <QStringList>

QString SelfTestReport::marker(CheckVerdict verdict)
{
    switch (verdict) {
    case CheckVerdict::ok:
        return QStringLiteral("[ok]     ");
    case CheckVerdict::warn:
        return QStringLiteral("[Hinweis]");
    case CheckVerdict::failed:
        return QStringLiteral("[FEHLER] ");
    case CheckVerdict::skipped:
        return QStringLiteral("[--]     ");
    }
    // Reached only for a value outside the enum's four cases; such a value is marked like a
    // failure.
    return QStringLiteral("[FEHLER] ");
}

QString SelfTestReport::asText(const QList<ApiCheckResult> &results)
{
    return asText(results, QDateTime::currentDateTime());
}

QString SelfTestReport::asText(const QList<ApiCheckResult> &results, const QDateTime &written)
{
    // QDateTime holds whole milliseconds, so the microsecond digits are always zero and
    // never printed.
    QStringList lines{ QStringLiteral("QVDazevodiro — API-Prüfung"),
        written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) };
    // The text before a title is 12 characters: two spaces, the 9-character marker and one space.
    // Hint lines start one column further in.
    const QString hintIndent(13, QLatin1Char(' '));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const ApiCheckResult &result = results.at(i);
        // A heading is written whenever the group differs from the previous result's group. The
        // results are not sorted here, so a group interrupted by another group gets a second
        // heading.
        if (i == 0 || results.at(i - 1).group != result.group) {
            lines.append(QString());
            lines.append(result.group);
        }
        lines.append(
            QStringLiteral("  %1 %2: %3").arg(marker(result.verdict), result.title, result.text));
        if (result.hasHint()) {
            for (const QString &line : result.hint.split(QLatin1Char('\n')))
                lines.append(hintIndent + line);
        }
    }
    const SelfTestSummary summary = SelfTestSummary::of(results);
    lines.append(QString());
    lines.append(summary.headline());
    lines.append(summary.detail());
    // The recap repeats each failed result with its group, text and hint, in the order they were
    // run.
    if (!summary.failed().isEmpty()) {
        lines.append(QString());
        lines.append(QStringLiteral("Gefundene Fehler:"));
        for (const ApiCheckResult &result : summary.failed()) {
            lines.append(QString());
            lines.append(QStringLiteral("  %1 — %2").arg(result.group, result.title));
            lines.append(QStringLiteral("    ") + result.text);
            if (result.hasHint()) {
                for (const QString &line : result.hint.split(QLatin1Char('\n')))
                    lines.append(QStringLiteral("    → ") + line);
            }
        }
    }
    // Lines are joined with newlines and the text ends with one more newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
