#pragma once

#include "api/day_detail.h"
#include "api/worktime_total.h"
#include "api/worktimestamp_pair.h"
#include "ui/panels/day_row.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

/// What the week table shows: one week's pairs, totals and day details.
struct WeekContent
{
    QDate monday;
    QList<WorktimestampPair> pairs;
    QMap<QDate, WorktimeTotal> totals;
    QMap<QDate, DayDetail> details;
};

/// The week's sums, the column header and one row per day from Monday to Sunday, scrolled
/// by dragging, with the recalculation action and the notes below the rows.
class WeekTable : public QWidget
{
    Q_OBJECT

public:
    WeekTable(const WeekContent &content, QDate today, const QMap<QString, QString> &workplaceNames,
        bool narrow, bool recalculating, QWidget *parent = nullptr);

    /// Rebuilds the rows of the days whose details differ from those shown; the rest of the
    /// table stays as it is.
    void setDetails(const QMap<QDate, DayDetail> &details);
    /// Scrolls today's row into view, placed at 35 % of the visible height.
    void revealDay(QDate day);
    /// While recalculating the action shows a running indicator and is disabled.
    void setRecalculating(bool recalculating);
    int scrollPosition() const;
    void setScrollPosition(int position);

Q_SIGNALS:
    void recalculateRequested();

private:
    QDate _today;
    QMap<QString, QString> _workplaceNames;
    bool _narrow;
    QScrollArea *_scroll;
    QVBoxLayout *_rowLayout;
    QPushButton *_recalculate;
    QWidget *_recalculating;
    QMap<QDate, QWidget *> _rows;
    QMap<QDate, DayRow::Day> _days;
};
