#pragma once

#include <QString>

/// How far the confirmation and approval of a month has got.
enum class MonthApprovalState { notSubmitted, confirmed, approved, accounted, rejected };

QString monthApprovalStateLabel(MonthApprovalState state);
