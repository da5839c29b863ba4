/*
 * Builds the screen for an identified employee: the card, a slot of notices, and a drag-scrolled
 * area holding a grid of three booking buttons above a grid of further buttons that ends in
 * Fertig. The setters store the status, the pending action and the offered further buttons, then
 * call _refreshButtons. That method recolours, enables and relabels the buttons, fills both grids,
 * places the notices and sizes the buttons. Resizes of the view or of the scroll area recompute
 * the heights through buttonHeightsFor, and taps leave as signals for the screen to act on.
 */
#include "ui/views/employee_view.h"

#include "ui/panels/panel_parts.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/views/action_button.h"
#include "ui/views/button_grid.h"
#include "ui/views/day_notice_banner.h"
#include "ui/views/employee_card.h"
#include "ui/views/notice_slot.h"
#include "ui/views/open_punch_notice.h"
#include "ui/views/punch_options.h"
#include "ui/views/workplace_switch.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Views narrower than this use two columns in both grids and one column of notices; resizeEvent
// rebuilds the grids only when a resize crosses it.
constexpr int kNarrowBelow = 760;
// Largest booking button height; buttonHeightsFor scales down from it and never goes above it.
constexpr qreal kBookingHeight = 132;

// One gap serves between buttons, between the two grids and between notices, and it is smaller on
// a phone.
int gapFor(bool phone)
{
    return phone ? 8 : 16;
}

} // namespace

// Scales both heights by one factor so that the rows plus the gaps fill the available height,
// clamps them to 56 and 48, and flags scrolling when even those overflow. Example, wide, not
// phone, 6 further buttons: 1 booking row, 2 further rows, gaps 32. At 300 the scale is 268/364 ≈
// 0.74, giving 97.2 and 85.4 with no scrolling. At 150 the heights clamp to 56 and 48, the total
// of 184 exceeds 150.5, and scrolls is true.
EmployeeView::ButtonHeights EmployeeView::buttonHeightsFor(
    qreal available, int furtherButtons, bool narrow, bool phone)
{
    const int bookingColumns = narrow ? 2 : 3;
    const int furtherColumns = narrow ? 2 : 4;
    const qreal furtherMax = narrow ? 96 : 116;
    const int gap = gapFor(phone);
    // Rounded-up division: 2 booking rows when narrow, 1 when wide.
    const int bookingRows = (3 + bookingColumns - 1) / bookingColumns;
    const int furtherRows = (furtherButtons + furtherColumns - 1) / furtherColumns;
    // The gaps inside each grid plus one gap between the grids, matching the button column's
    // spacing set in _refreshButtons.
    const qreal gaps = (bookingRows - 1) * gap + (furtherRows - 1) * gap + gap;
    qreal scale = 1;
    // When the gaps alone use up the room, the scale stays 1 and the buttons keep their full
    // heights, so scrolls comes out true.
    if (available - gaps > 0) {
        scale = qBound(0.0,
            (available - gaps) / (bookingRows * kBookingHeight + furtherRows * furtherMax), 1.0);
    }
    ButtonHeights heights{ qBound(56.0, kBookingHeight * scale, kBookingHeight),
        qBound(48.0, furtherMax * scale, furtherMax), false };
    // Half a pixel of slack, so a total that matches the available height up to fractions does not
    // count as overflowing.
    heights.scrolls
        = bookingRows * heights.booking + furtherRows * heights.further + gaps > available + 0.5;
    return heights;
}

// The initializers run in the header's declaration order, which must keep the three notices before
// _notices and _furtherGrid before the further buttons that take it as parent.
EmployeeView::EmployeeView(QWidget *parent)
    : QWidget(parent)
    , _card(new EmployeeCard(this))
    , _dayNotice(new DayNoticeBanner(this))
    , _openPunch(new OpenPunchNotice(this))
    , _workplaceSwitch(new WorkplaceSwitch(this))
    , _notices(new NoticeSlot({ _dayNotice, _openPunch, _workplaceSwitch }, this))
    , _bookingGrid(new ButtonGrid)
    , _furtherGrid(new ButtonGrid(ButtonGrid::LastRow::fillsRow))
    , _come(new ActionButton(QStringLiteral("Kommt"), QStringLiteral("login")))
    , _leave(new ActionButton(QStringLiteral("Geht"), QStringLiteral("logout")))
    , _pause(new ActionButton(QStringLiteral("Pause"), QStringLiteral("coffee")))
    , _account(
          new ActionButton(QStringLiteral("Zeitkonto"), QStringLiteral("wallet"), _furtherGrid))
    , _week(
          new ActionButton(QStringLiteral("Woche"), QStringLiteral("calendar-week"), _furtherGrid))
    , _month(
          new ActionButton(QStringLiteral("Monat"), QStringLiteral("calendar-month"), _furtherGrid))
    , _pastEntry(new ActionButton(
          QStringLiteral("Nachtrag"), QStringLiteral("calendar-edit"), _furtherGrid))
    , _presenceBoard(
          new ActionButton(QStringLiteral("Wer ist da?"), QStringLiteral("group"), _furtherGrid))
    , _done(new ActionButton(QStringLiteral("Fertig"), QStringLiteral("done-all")))
{
    setObjectName(QStringLiteral("employeeView"));
    _come->setObjectName(QStringLiteral("punchCome"));
    _leave->setObjectName(QStringLiteral("punchLeave"));
    _pause->setObjectName(QStringLiteral("punchPause"));
    _account->setObjectName(QStringLiteral("accountButton"));
    _week->setObjectName(QStringLiteral("weekButton"));
    _month->setObjectName(QStringLiteral("monthButton"));
    _pastEntry->setObjectName(QStringLiteral("pastEntryButton"));
    _presenceBoard->setObjectName(QStringLiteral("presenceBoardButton"));
    _done->setObjectName(QStringLiteral("doneButton"));
    // These are children of the further grid, so any that are not offered would show there;
    // _refreshButtons hands only the offered ones to the grid.
    for (ActionButton *button : { _account, _week, _month, _pastEntry, _presenceBoard })
        button->hide();
    // The notices start hidden, and NoticeSlot::refresh skips hidden notices, so none is placed
    // until a setter shows it.
    _dayNotice->hide();
    _openPunch->hide();
    _workplaceSwitch->hide();

    auto *buttons = new QWidget;
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->addWidget(_bookingGrid);
    buttonColumn->addWidget(_furtherGrid);
    // The stretch keeps the grids at the top of the scroll content when they need less than the
    // area's height.
    buttonColumn->addStretch(1);
    // On the touch screen the buttons scroll by dragging, as the panels do.
    _scroll = PanelParts::dragScrollArea(QStringLiteral("employeeButtons"), buttons);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->viewport()->setAutoFillBackground(false);
    // The button heights follow the room the area is given.
    _scroll->installEventFilter(this);
    buttons->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);
    column->addWidget(_card);
    column->addWidget(_notices);
    // Only the button area gets the stretch, so the card and the fixed-height notice slot keep
    // their sizes and the buttons take what is left.
    column->addWidget(_scroll, 1);

    connect(
        _come, &ActionButton::clicked, this, [this] { Q_EMIT punchRequested(PunchAction::come); });
    connect(_leave, &ActionButton::clicked, this,
        [this] { Q_EMIT punchRequested(PunchAction::leave); });
    connect(_pause, &ActionButton::clicked, this,
        [this] { Q_EMIT punchRequested(PunchAction::pause); });
    connect(_done, &ActionButton::clicked, this, &EmployeeView::doneRequested);
    // Every further button is wired once here, hidden or not, so a button offered later needs no
    // new connection.
    for (const Further action : { Further::account, Further::week, Further::month,
             Further::pastEntry, Further::presenceBoard }) {
        connect(_furtherButton(action), &ActionButton::clicked, this,
            [this, action] { Q_EMIT furtherRequested(action); });
    }
    connect(_openPunch, &OpenPunchNotice::correctRequested, this,
        &EmployeeView::openPairCorrectionRequested);
    connect(_workplaceSwitch, &WorkplaceSwitch::switchRequested, this,
        &EmployeeView::workplacePickRequested);
    connect(
        _card, &EmployeeCard::workplacePickRequested, this, &EmployeeView::workplacePickRequested);
    // Fills the grids and sizes the buttons with no status and nothing pending, so the view is
    // complete before any setter runs.
    _refreshButtons();
    _orderTabs();
}

void EmployeeView::setEmployee(
    const Employee &employee, const QString &photoFile, const QByteArray &photoBytes)
{
    _card->setEmployee(employee, photoFile, photoBytes);
}

void EmployeeView::setClock(const Clock &clock)
{
    _card->setClock(clock);
}

void EmployeeView::refreshTime()
{
    _card->refreshTime();
}

void EmployeeView::setStatus(const std::optional<UserStatus> &status, const QString &workplaceName)
{
    // The status is kept because _refreshButtons also runs on resizes and theme changes and
    // derives the booking options from it.
    _status = status;
    _card->setStatus(status, workplaceName);
    _refreshButtons();
}

void EmployeeView::setPending(std::optional<TerminalButton> pending)
{
    // A pending value disables every button in _refreshButtons and marks the matching one busy;
    // nullopt enables them again.
    _pending = pending;
    _refreshButtons();
}

void EmployeeView::setTodayNote(const std::optional<QString> &note)
{
    // Visibility is set before _placeNotices, because the slot places only the notices that are
    // not hidden.
    _dayNotice->setVisible(note.has_value());
    if (note) {
        _dayNotice->setNote(*note);
    }
    _placeNotices();
}

void EmployeeView::setFurther(const QList<Further> &offered)
{
    // The comparison depends on order, so the same actions in another order still rebuild, with
    // the same result, since _furtherButtons uses a fixed order.
    if (offered == _offered)
        return;
    _offered = offered;
    _refreshButtons();
}

void EmployeeView::setOpenPairs(const QList<WorktimestampPair> &pairs, bool correcting)
{
    _openPunch->setPairs(pairs, correcting);
    _placeNotices();
}

void EmployeeView::setWorkplaceSwitch(
    bool shown, const QList<Workplace> &workplaces, const QString &currentNr, bool switching)
{
    // When shown, the switch gets its state; otherwise it is hidden. Either way the slot is
    // refreshed so it picks up the switch's visibility.
    if (shown)
        _workplaceSwitch->setState(workplaces, currentNr, switching);
    else
        _workplaceSwitch->hide();
    _placeNotices();
}

void EmployeeView::_placeNotices()
{
    // The phone check runs on each call, so the slot height and the gap follow the current screen.
    const bool phone = ScreenMetrics::isPhone(this);
    _notices->refresh(_narrow, phone, gapFor(phone));
}

void EmployeeView::setWorkplacePickable(bool pickable)
{
    _card->setWorkplacePickable(pickable);
    // Only a control that takes focus can be given its place in the order.
    _orderTabs();
}

// Chains setTabOrder pairwise from _come through the list, so each widget follows the one before
// it.
void EmployeeView::_orderTabs()
{
    // The bookings come first for the keyboard as well; the notices' buttons and the
    // workplace pill follow the further buttons.
    QWidget *previous = _come;
    // The last three widgets are looked up by object name inside their owners; these names must
    // match the ones those classes set.
    for (QWidget *next :
        QList<QWidget *>{ _leave, _pause, _account, _week, _month, _pastEntry, _presenceBoard,
            _done, _openPunch->findChild<QWidget *>(QStringLiteral("openPunchNoticeCorrect")),
            _workplaceSwitch->findChild<QWidget *>(QStringLiteral("workplaceSwitchButton")),
            _card->findChild<QWidget *>(QStringLiteral("presenceWorkplace")) }) {
        setTabOrder(previous, next);
        previous = next;
    }
}

// The switch covers every enumerator, so the code after it is reached only for a value outside the
// enum.
ActionButton *EmployeeView::_furtherButton(Further action) const
{
    switch (action) {
    case Further::account:
        return _account;
    case Further::week:
        return _week;
    case Further::month:
        return _month;
    case Further::pastEntry:
        return _pastEntry;
    case Further::presenceBoard:
        return _presenceBoard;
    }
    Q_UNREACHABLE();
    return nullptr;
}

// Builds the further grid's content in the enum's order, not in _offered's. Each offered button is
// added once and Fertig comes last: offered {month, account} gives account, month, Fertig.
QList<ActionButton *> EmployeeView::_furtherButtons() const
{
    QList<ActionButton *> buttons;
    for (const Further action : { Further::account, Further::week, Further::month,
             Further::pastEntry, Further::presenceBoard }) {
        if (_offered.contains(action))
            buttons.append(_furtherButton(action));
    }
    buttons.append(_done);
    return buttons;
}

// Acts only on resizes of the scroll area, whose height is the room buttonHeightsFor shares out,
// and passes every event on.
bool EmployeeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _scroll && event->type() == QEvent::Resize)
        _applyButtonHeights();
    return QWidget::eventFilter(watched, event);
}

// Example: going from 800 to 700 wide crosses 760, so the grids are rebuilt with two columns,
// which also resizes the buttons. A resize that stays on one side only resizes them.
void EmployeeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() < kNarrowBelow;
    if (narrow != _narrow) {
        _narrow = narrow;
        _refreshButtons();
    } else {
        _applyButtonHeights();
    }
}

void EmployeeView::_refreshButtons()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    const PunchOptions options = PunchOptions::forStatus(_status);
    // While any action runs, idle is false and every button is disabled, so a second tap cannot
    // start another action.
    const bool idle = !_pending.has_value();
    const QString notIn = QStringLiteral("nicht eingestempelt");

    _come->setFaceColor(palette.success());
    _come->setSubtitle(options.canCome() ? QString() : QStringLiteral("bereits eingestempelt"));
    _come->setEnabled(options.canCome() && idle);
    // Comparing the optional with a value gives false when nothing is pending, so no button is
    // busy then.
    _come->setBusy(_pending == TerminalButton::come);

    _leave->setFaceColor(palette.danger());
    _leave->setSubtitle(options.canLeave() ? QString() : notIn);
    _leave->setEnabled(options.canLeave() && idle);
    _leave->setBusy(_pending == TerminalButton::leave);

    _pause->setFaceColor(palette.warning());
    // Reads "nicht eingestempelt" when no pause is possible, otherwise "beenden" during a break
    // and "beginnen" outside one.
    _pause->setSubtitle(!options.canPause() ? notIn
            : options.onBreak()             ? QStringLiteral("beenden")
                                            : QStringLiteral("beginnen"));
    _pause->setEnabled(options.canPause() && idle);
    _pause->setBusy(_pending == TerminalButton::pause);

    const QList<ActionButton *> further = _furtherButtons();
    // The further buttons and Fertig are coloured and enabled whether offered or not, so a button
    // offered later already matches the others.
    for (ActionButton *button : { _account, _week, _month, _pastEntry, _presenceBoard, _done }) {
        button->setFaceColor(palette.surfaceHigh());
        button->setEnabled(idle);
    }
    // Only account, week and pastEntry can be marked busy; pastEntry matches
    // TerminalButton::correction.
    _account->setBusy(_pending == TerminalButton::account);
    _week->setBusy(_pending == TerminalButton::week);
    _pastEntry->setBusy(_pending == TerminalButton::correction);

    const int gap = gapFor(ScreenMetrics::isPhone(this));
    // In two columns the three bookings form a row of two and a row of one. These column counts
    // must match those in buttonHeightsFor.
    _bookingGrid->setButtons({ _come, _leave, _pause }, _narrow ? 2 : 3, gap);
    _furtherGrid->setButtons(
        QList<QWidget *>(further.cbegin(), further.cend()), _narrow ? 2 : 4, gap);
    // The scroll widget's layout is the button column built in the constructor; its spacing is the
    // gap between the grids that buttonHeightsFor counts.
    static_cast<QVBoxLayout *>(_scroll->widget()->layout())->setSpacing(gap);
    // Notices and heights come last because both depend on _narrow and on the gap just applied.
    _placeNotices();
    _applyButtonHeights();
}

void EmployeeView::_applyButtonHeights()
{
    // Uses the scroll area's current height and the further grid's count, then sets heights on the
    // bookings and on the offered further buttons plus Fertig.
    const ButtonHeights heights = buttonHeightsFor(
        _scroll->height(), _furtherGrid->count(), _narrow, ScreenMetrics::isPhone(this));
    for (ActionButton *button : { _come, _leave, _pause }) {
        button->setButtonHeight(heights.booking);
    }
    for (ActionButton *button : _furtherButtons())
        button->setButtonHeight(heights.further);
    // The scroll bar appears only when the buttons overflow at their minimum heights.
    _scroll->setVerticalScrollBarPolicy(
        heights.scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void EmployeeView::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _refreshButtons();
    QWidget::changeEvent(event);
}
