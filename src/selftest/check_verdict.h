#pragma once

#include <QString>

/// How one check of the self-test ended, in the order of severity the report knows.
enum class CheckVerdict { ok, warn, failed, skipped };

/// The stable name of a verdict ("ok", "warn", "failed", "skipped"), for the JSON report.
QString checkVerdictName(CheckVerdict verdict);
