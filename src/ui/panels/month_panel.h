#pragma once

#include "api/day_detail.h"
#include "api/month_approval.h"
#include "api/worktime_total.h"

#include <QCoroTask>
#include <QDate>
#include <QMap>
#include <QWidget>

#include <optional>

class DayLine;
class DetailLoadingHint;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

/// What the month panel shows of one month.
struct MonthContent
{
    /// The first day of the month.
    QDate month;
    /// None until loaded.
    std::optional<MonthApproval> approval;
    QMap<QDate, WorktimeTotal> totals;
    QMap<QDate, DayDetail> details;
};

/// One calendar month of an identified employee: its confirmation and approval state, its
/// sums and one line per day. Shows what it is given and emits what the employee asks for:
/// another month, the confirmation of this one, or another try after a failure.
class MonthPanel : public QWidget
{
    Q_OBJECT

public:
    /// `earliest` and `latest` are the first days of the months the list offers.
    MonthPanel(QDate today, QDate earliest, QDate latest, QWidget *parent = nullptr);

    void setContent(const MonthContent &content);
    const MonthContent &content() const { return _content; }
    void setLoading(bool loading);
    void setDetailsLoading(bool loading);
    void setConfirming(bool confirming);
    /// Whether the confirmation button is offered.
    void setCanConfirm(bool canConfirm);
    /// A message replaces the content by the error view; "" shows the content.
    void setError(const QString &message);
    void setNavigation(bool canGoBack, bool canGoForward, bool canPick);

    /// The confirmation dialog for the month shown; true for "Bestätigen".
    QCoro::Task<bool> askConfirmation(bool hasUnaccountedTimes);

Q_SIGNALS:
    /// The first day of the month asked for.
    void monthRequested(QDate month);
    void confirmRequested();
    void retryRequested();

private:
    QCoro::Task<void> _pick();
    /// The banner, the sums and the lines of what the panel holds now.
    void _rebuild();
    void _updateLines();

    QDate _today;
    QDate _earliest;
    QDate _latest;
    MonthContent _content;
    bool _canConfirm = false;
    bool _confirming = false;
    bool _picking = false;
    QStackedLayout *_stack;
    QWidget *_errorView;
    QLabel *_errorText;
    QWidget *_contentView;
    DetailLoadingHint *_hint;
    QToolButton *_back;
    QPushButton *_title;
    QToolButton *_forward;
    QVBoxLayout *_top;
    QWidget *_summary = nullptr;
    QProgressBar *_progress;
    QScrollArea *_lines;
    /// The month that the lines are built for.
    QDate _linesMonth;
    QList<DayLine *> _dayLines;
};
