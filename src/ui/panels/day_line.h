#pragma once

#include "api/day_detail.h"
#include "api/worktime_total.h"
#include "ui/panels/panel_row.h"

#include <QDate>

#include <optional>

/// One day of the month panel: the day, its warnings, why it is special (holiday, absence,
/// free), and its worked, due and balance hours.
class DayLine : public PanelRow
{
    Q_OBJECT

public:
    DayLine(QDate day, QDate today, const std::optional<WorktimeTotal> &total,
        const std::optional<DayDetail> &detail, QWidget *parent = nullptr);

    /// The balance cell: without a total "" for days after today and "–" for past days.
    static QString balanceText(QDate day, QDate today, const std::optional<WorktimeTotal> &total);
};
