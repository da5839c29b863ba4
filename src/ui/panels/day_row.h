#pragma once

#include "api/day_detail.h"
#include "api/worktime_total.h"
#include "api/worktimestamp_pair.h"
#include "ui/panels/panel_row.h"

#include <QDate>
#include <QList>
#include <QMap>

#include <optional>

/// One day of the week table: the day, its stamp pairs or why it has none, and its break,
/// worked, due and balance hours.
class DayRow : public PanelRow
{
    Q_OBJECT

public:
    struct Day
    {
        QDate date;
        QList<WorktimestampPair> pairs;
        std::optional<WorktimeTotal> total;
        std::optional<DayDetail> detail;
    };

    /// Widths of the columns in the wide and narrow layout; a width of 0 hides the column.
    struct Columns
    {
        int day;
        int times;
        int breakHours;
        int actual;
        int due;
        int balance;
        static Columns of(bool narrow);
    };

    DayRow(const Day &day, QDate today, const QMap<QString, QString> &workplaceNames, bool narrow,
        QWidget *parent = nullptr);
};
