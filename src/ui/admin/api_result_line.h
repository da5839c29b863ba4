#pragma once

#include "selftest/api_check_result.h"

#include <QWidget>

/// One result of the API check: an icon by verdict, the check's title and result text, the
/// hint in a box tinted in the verdict's colour, and the duration when it took long.
class ApiResultLine : public QWidget
{
    Q_OBJECT

public:
    /// Checks up to this long show no duration.
    static constexpr int quickMillis = 400;

    ApiResultLine(const ApiCheckResult &result, QWidget *parent = nullptr);

    /// The icon name of a verdict.
    static QString iconOf(CheckVerdict verdict);
    static QColor colorOf(CheckVerdict verdict, const QWidget *widget);
};
