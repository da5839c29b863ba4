#pragma once

#include "selftest/api_check_result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

/// The self-test without a screen, for scripts and monitoring:
/// `qvdazevodiro [--profile DIR] --selftest [--writing] [--format text|json]`.
///
/// Runs the same catalogue as the test page with the profile's settings and secrets on a
/// QCoreApplication (no window, no display), prints the report on standard output and ends
/// with 0 when nothing failed or warned, 1 with warnings only, 2 when a check failed and 3
/// when the test could not run at all.
class HeadlessSelfTest
{
public:
    enum ExitCode { clean = 0, warnings = 1, failures = 2, notRun = 3 };

    /// The command line asks for the self-test.
    static bool requested(int argc, char **argv);
    /// Makes its own application object; call before any other is made.
    static int run(int argc, char **argv);

    static ExitCode exitCodeOf(const QList<ApiCheckResult> &results);
    /// One JSON object with the summary and every result; the member names are stable.
    static QByteArray asJson(
        const QList<ApiCheckResult> &results, bool writing, const QDateTime &written);
};
