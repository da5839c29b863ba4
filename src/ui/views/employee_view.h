#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "api/workplace.h"
#include "api/worktimestamp_pair.h"
#include "ui/punch_action_texts.h"
#include "ui/terminal_button.h"
#include "util/clock.h"

#include <QList>
#include <QWidget>

#include <optional>

class ActionButton;
class ButtonGrid;
class DayNoticeBanner;
class EmployeeCard;
class NoticeSlot;
class OpenPunchNotice;
class QScrollArea;
class WorkplaceSwitch;

/// What the terminal shows while an employee is identified: the card, notices, the three
/// booking buttons, the further buttons the screen offers and "Fertig". Which bookings are
/// possible follows the presence state; the screen decides what a tap does.
class EmployeeView : public QWidget
{
    Q_OBJECT

public:
    /// The further buttons besides "Fertig", in the order they are shown.
    enum class Further { account, week, month, pastEntry, presenceBoard };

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
    /// The further buttons offered; the others are not shown.
    void setFurther(const QList<Further> &offered);
    /// The days without a punch-out; `correcting` while the first is being closed.
    void setOpenPairs(const QList<WorktimestampPair> &pairs, bool correcting);
    /// The workplace switch under the card; hidden for `shown` false.
    void setWorkplaceSwitch(
        bool shown, const QList<Workplace> &workplaces, const QString &currentNr, bool switching);
    /// The workplace pill of the card can be tapped.
    void setWorkplacePickable(bool pickable);

Q_SIGNALS:
    void punchRequested(PunchAction action);
    void doneRequested();
    void furtherRequested(EmployeeView::Further action);
    void openPairCorrectionRequested(const WorktimestampPair &pair);
    /// The workplace pill or the switch's "Wechseln".
    void workplacePickRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _refreshButtons();
    void _orderTabs();
    ActionButton *_furtherButton(Further action) const;
    QList<ActionButton *> _furtherButtons() const;
    void _applyButtonHeights();
    void _placeNotices();

    EmployeeCard *_card;
    DayNoticeBanner *_dayNotice;
    OpenPunchNotice *_openPunch;
    WorkplaceSwitch *_workplaceSwitch;
    NoticeSlot *_notices;
    QScrollArea *_scroll;
    ButtonGrid *_bookingGrid;
    ButtonGrid *_furtherGrid;
    ActionButton *_come;
    ActionButton *_leave;
    ActionButton *_pause;
    ActionButton *_account;
    ActionButton *_week;
    ActionButton *_month;
    ActionButton *_pastEntry;
    ActionButton *_presenceBoard;
    ActionButton *_done;
    QList<Further> _offered;
    std::optional<UserStatus> _status;
    std::optional<TerminalButton> _pending;
    bool _narrow = false;
};
