#pragma once

#include "selftest/api_check_result.h"

#include <QList>
#include <QWidget>

/// The end of an API check run: headline and detail, the failures with their hints, the
/// titles of the warnings, and "Bericht kopieren"; drawn in the colour of the worst verdict.
class ApiSummaryCard : public QWidget
{
    Q_OBJECT

public:
    ApiSummaryCard(const QList<ApiCheckResult> &results, QWidget *parent = nullptr);

Q_SIGNALS:
    void copyRequested();
};
