#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "ui/punch_action_texts.h"
#include "ui/terminal_button.h"
#include "util/clock.h"

#include <QWidget>

#include <optional>

class ActionButton;
class ButtonGrid;
class DayNoticeBanner;
class EmployeeCard;
class QScrollArea;

/// What the terminal shows while an employee is identified: the card, notices, the three
/// booking buttons and "Fertig". Which bookings are possible follows the presence state;
/// the screen decides what a tap does.
class EmployeeView : public QWidget
{
    Q_OBJECT

public:
    struct ButtonHeights
    {
        qreal booking;
        qreal further;
        /// The buttons do not fit even at their smallest: the area scrolls.
        bool scrolls;
    };
    /// Heights of the buttons for an available height of the button area.
    static ButtonHeights buttonHeightsFor(
        qreal available, int furtherButtons, bool narrow, bool phone);

    explicit EmployeeView(QWidget *parent = nullptr);

    void setEmployee(
        const Employee &employee, const QString &photoFile, const QByteArray &photoBytes);
    void setStatus(const std::optional<UserStatus> &status, const QString &workplaceName);
    /// The clock the presence times are measured against.
    void setClock(const Clock &clock);
    /// Redraws the times that follow the clock.
    void refreshTime();
    /// The button whose action runs; none when nothing runs.
    void setPending(std::optional<TerminalButton> pending);
    void setTodayNote(const std::optional<QString> &note);

Q_SIGNALS:
    void punchRequested(PunchAction action);
    void doneRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _refreshButtons();
    void _applyButtonHeights();

    EmployeeCard *_card;
    DayNoticeBanner *_dayNotice;
    QScrollArea *_scroll;
    ButtonGrid *_bookingGrid;
    ButtonGrid *_furtherGrid;
    ActionButton *_come;
    ActionButton *_leave;
    ActionButton *_pause;
    ActionButton *_done;
    std::optional<UserStatus> _status;
    std::optional<TerminalButton> _pending;
    bool _narrow = false;
};
