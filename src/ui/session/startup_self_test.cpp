/*
 * Turns the API self-test into the startup check of the administration flow: `check` wraps a
 * coroutine that runs the test on the screen's services, and `reportOf` condenses the results into
 * a headline, a detail line and one flattened line for each failed check.
 */
#include "ui/session/startup_self_test.h"

#include "selftest/api_self_test.h"
#include "selftest/self_test_summary.h"
#include "services/terminal_services.h"

AdminFlow::StartupCheck StartupSelfTest::check(TerminalServices &services)
{
    // The lambda captures a pointer to the services, so they must outlive every call of the
    // returned check.
    return [services = &services] { return _run(services); };
}

QCoro::Task<AdminFlow::StartupReport> StartupSelfTest::_run(TerminalServices *services)
{
    ApiSelfTest test(SelfTestServices::of(*services), false);
    const QList<ApiCheckResult> results = co_await test.run();
    co_return reportOf(results);
}

AdminFlow::StartupReport StartupSelfTest::reportOf(const QList<ApiCheckResult> &results)
{
    const SelfTestSummary summary = SelfTestSummary::of(results);
    AdminFlow::StartupReport report{ summary.headline(), summary.detail(), {} };
    for (const ApiCheckResult &result : summary.failed()) {
        QString line = QStringLiteral("%1 — %2: %3").arg(result.group, result.title, result.text);
        // Newlines in the hint become spaces so that each failure stays on one log line.
        if (result.hasHint())
            line += QStringLiteral(" | ")
                + QString(result.hint).replace(QLatin1Char('\n'), QLatin1Char(' '));
        report.failures.append(line);
    }
    return report;
}
