#pragma once

#include "api/day_detail.h"
#include "api/worktime_total.h"
#include "api/worktimestamp_pair.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QWidget>

class QPushButton;
class QScrollArea;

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

    /// Scrolls today's row into view, placed at 35 % of the visible height.
    void revealDay(QDate day);
    /// While recalculating the action shows a running indicator and is disabled.
    void setRecalculating(bool recalculating);
    int scrollPosition() const;
    void setScrollPosition(int position);

Q_SIGNALS:
    void recalculateRequested();

private:
    QScrollArea *_scroll;
    QPushButton *_recalculate;
    QWidget *_recalculating;
    QMap<QDate, QWidget *> _rows;
};
