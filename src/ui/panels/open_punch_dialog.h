#pragma once

#include "api/worktimestamp_pair.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTime>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;

/// Asks when a forgotten pair ended: "Ausstempeln nachtragen", or "Pausenende nachtragen" for
/// a break. The end may fall on the following day (a night shift); an end more than 20 hours
/// after the start is refused. A tap outside or "Später" closes it without an end.
class OpenPunchDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 460;
    static constexpr std::chrono::hours longestSpan{ 20 };

    /// The chosen end as a wall-clock time of the pair's zone, none when closed without one.
    static QCoro::Task<std::optional<QDateTime>> ask(QWidget *parent, WorktimestampPair pair);

    OpenPunchDialog(QWidget *parent, WorktimestampPair pair);

    /// The time of day shown on the time button.
    QTime pickedTime() const { return _picked; }
    void setPickedTime(QTime time);
    /// The pair's day at the picked time, or the next day when that is not after the start;
    /// none without a day.
    std::optional<QDateTime> chosenEnd() const;

    /// What the dialog yielded once it was closed with "Nachtragen".
    const std::optional<QDateTime> &answer() const { return _answer; }

private:
    bool _isBreak() const;
    QString _question() const;
    void _submit();
    QCoro::Task<void> _pickTime();
    void _showPicked();

    WorktimestampPair _pair;
    QTime _picked;
    std::optional<QDateTime> _answer;
    QPushButton *_timeButton;
    QLabel *_error;
    QLabel *_nextDay;
};
