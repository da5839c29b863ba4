#pragma once

#include "api/day_detail.h"
#include "api/worktime_total.h"
#include "ui/panels/panel_row.h"

#include <QDate>

#include <optional>

class InkLabel;
class WarningMark;

/// One day of the month panel: the day, its warnings, why it is special (holiday, absence,
/// free), and its worked, due and balance hours.
class DayLine : public PanelRow
{
    Q_OBJECT

public:
    DayLine(QDate day, QDate today, const std::optional<WorktimeTotal> &total,
        const std::optional<DayDetail> &detail, QWidget *parent = nullptr);

    QDate day() const { return _day; }
    /// Shows another total and detail of the same day in the cells already there.
    void setFacts(
        const std::optional<WorktimeTotal> &total, const std::optional<DayDetail> &detail);

    /// The balance cell: without a total "" for days after today and "–" for past days.
    static QString balanceText(QDate day, QDate today, const std::optional<WorktimeTotal> &total);

private:
    QDate _day;
    QDate _today;
    WarningMark *_warning;
    InkLabel *_reason;
    InkLabel *_actual;
    InkLabel *_due = nullptr;
    InkLabel *_balance;
};
