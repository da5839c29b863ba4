#pragma once

#include "ui/panels/week_table.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QWidget>

class DetailLoadingHint;
class QLabel;
class QStackedLayout;
class WeekSwitcher;

/// The stamps and daily totals of one week, Monday to Sunday, with its sums, warnings,
/// holidays, absences and free days. Shows what it is given and emits what the employee
/// asks for: another week or the recalculation of this one.
class WeekPanel : public QWidget
{
    Q_OBJECT

public:
    /// Below this width the table drops the break and due columns.
    static constexpr int narrowBelow = 700;

    WeekPanel(QDate today, QMap<QString, QString> workplaceNames, QWidget *parent = nullptr);

    void setContent(const WeekContent &content);
    /// The days' holidays, absences and free days, which arrive after the rest of the week.
    void setDetails(const QMap<QDate, DayDetail> &details);
    const WeekContent &content() const { return _content; }
    /// The week's title changes at once when a step starts; the table waits for its data.
    void setWeek(QDate monday);
    void setNavigation(bool canGoBack, bool canGoForward);
    void setStepping(bool stepping);
    void setRecalculating(bool recalculating);
    void setDetailsLoading(bool loading);
    /// The message under the table; "" for none.
    void setError(const QString &message);
    /// After the next frame, scrolls today's row into view once per week shown.
    void revealToday();

    bool isNarrow() const { return _narrow; }

Q_SIGNALS:
    void stepRequested(int weeks);
    void recalculateRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _rebuildTable();

    QDate _today;
    QMap<QString, QString> _workplaceNames;
    WeekContent _content;
    bool _narrow = false;
    bool _recalculating = false;
    QDate _revealedWeek;
    WeekSwitcher *_switcher;
    DetailLoadingHint *_hint;
    QStackedLayout *_stack;
    QWidget *_progress;
    WeekTable *_table = nullptr;
    QLabel *_error;
};
