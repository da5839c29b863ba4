#pragma once

#include "selftest/api_check_result.h"
#include "ui/session/admin_flow.h"

#include <QCoroTask>
#include <QList>

class TerminalServices;

/// The check of the server interface that the terminal runs once after start: the reading
/// catalogue of the API self-test on the screen's services, summed up for the log.
class StartupSelfTest
{
public:
    /// The hook for the administration flow; the services outlive the screen that runs it.
    static AdminFlow::StartupCheck check(TerminalServices &services);

    /// The summary's two lines and one line per failed result:
    /// "{group} — {title}: {text}", then " | " and the hint on one line when there is one.
    static AdminFlow::StartupReport reportOf(const QList<ApiCheckResult> &results);

private:
    static QCoro::Task<AdminFlow::StartupReport> _run(TerminalServices *services);
};
