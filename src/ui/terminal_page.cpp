/*
 * Builds the terminal's main screen and keeps it in step with TerminalPageState. Signals from the
 * views, header, banner and activity monitor go to the state's slots, and the state's changed and
 * ticked signals come back into _refresh and _refreshClock, which read its getters. A stacked
 * layout switches between the main column and a dimmed screen. Inside the column, a stacked widget
 * switches between the number entry and the employee view. The employee view and the dimmed screen
 * are built lazily after the first paint, or earlier when _refresh needs them; the state's
 * services start only after that first paint.
 */
#include "ui/terminal_page.h"

#include "config/settings_controller.h"
#include "platform/font_config_preload.h"
#include "services/connection_monitor.h"
#include "ui/activity_monitor.h"
#include "ui/theme/app_theme.h"
#include "ui/views/employee_view.h"
#include "ui/views/identify_view.h"
#include "ui/widgets/day_balance_line.h"
#include "ui/widgets/dimmed_screen.h"
#include "ui/widgets/feedback_banner.h"
#include "ui/widgets/logout_timer.h"
#include "ui/widgets/terminal_header.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Upper limit in pixels for the centred column on wide screens.
constexpr int kMaxColumnWidth = 1024;
// On the number entry, a narrower banner stays near the centred keypad.
constexpr int kMaxFeedbackWidthOnEntry = 720;
/// The room a message with a detail line takes on the number entry; kept free while there
/// is none, so that a message does not move the field and the keys.
constexpr int kFeedbackSlotOnEntry = 120;

/// The further buttons of the employee view that the settings offer.
QList<EmployeeView::Further> furtherOffered(const TerminalSettings &settings)
{
    // Appended in a fixed order: account, week, month, past entry, presence board. Each one is
    // added only when its setting is on, so the list may be empty.
    QList<EmployeeView::Further> offered;
    if (settings.showAccountButton())
        offered.append(EmployeeView::Further::account);
    if (settings.showWeekButton())
        offered.append(EmployeeView::Further::week);
    if (settings.showMonthButton())
        offered.append(EmployeeView::Further::month);
    if (settings.showCorrectionButton())
        offered.append(EmployeeView::Further::pastEntry);
    if (settings.presenceBoardEnabled())
        offered.append(EmployeeView::Further::presenceBoard);
    return offered;
}

} // namespace

TerminalPage::TerminalPage(SettingsController &settings, TerminalServices &services,
    ActivityMonitor &activity, TerminalPageState::Options options, QWidget *parent)
    : QWidget(parent)
    , _state(nullptr)
    , _screens(new QStackedLayout(this))
    , _main(new QWidget(this))
    , _dimmed(nullptr)
    , _header(nullptr)
    , _column(new QWidget(_main))
    , _views(new QStackedWidget(_column))
    , _identify(new IdentifyView(_views))
    , _employee(nullptr)
    , _banner(new FeedbackBanner(_column))
    , _dayBalance(new DayBalanceLine(_column))
    , _versionLine(nullptr)
    , _countdown(nullptr)
{
    setObjectName(QStringLiteral("terminalPage"));
    setFocusPolicy(Qt::StrongFocus);
    // Dialogs get the page as their parent when the caller gives none.
    if (!options.dialogParent) {
        options.dialogParent = this;
    }
    // The state is created after the member widgets, and the header is built after the state,
    // because it needs the state's connection.
    _state = new TerminalPageState(settings, services, std::move(options), this);
    _header = new TerminalHeader(_state->connection(), _main);

    // Made current, the number entry lays itself out and measures the first texts.
    FontConfigPreload::wait();
    _views->addWidget(_identify);
    auto *footer = new QWidget(_column);
    _versionLine = new QLabel(footer);
    _countdown = new LogoutTimer(footer);
    _versionLine->setObjectName(QStringLiteral("versionLine"));
    _versionLine->setProperty("muted", true);
    // The effect is parented to the label, which owns it; it fades the version line to 70 %.
    auto *faded = new QGraphicsOpacityEffect(_versionLine);
    faded->setOpacity(0.7);
    _versionLine->setGraphicsEffect(faded);
    // Both stay hidden until _refreshFeedback finds something to show.
    _banner->hide();
    _dayBalance->hide();

    // Mouse events pass through the footer to the widgets beneath.
    footer->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(_versionLine, 1, Qt::AlignLeft | Qt::AlignBottom);
    footerRow->addWidget(_countdown, 0, Qt::AlignRight | Qt::AlignBottom);

    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(24, 0, 24, 12);
    column->setSpacing(12);
    column->addWidget(_views, 1);
    column->addWidget(_banner);
    column->addWidget(_dayBalance);
    column->addWidget(footer);
    _column->setMaximumWidth(kMaxColumnWidth);

    // The column takes all the width it may have, whatever it shows, so that the controls
    // stay where they are when a text or a banner changes.
    auto *centring = new QHBoxLayout;
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(1);
    // With a stretch of 1000 against 1 on each side, the column takes nearly all the width up to
    // kMaxColumnWidth, and any rest is split evenly to centre it.
    centring->addWidget(_column, 1000);
    centring->addStretch(1);
    auto *mainColumn = new QVBoxLayout(_main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    mainColumn->addWidget(_header);
    mainColumn->addLayout(centring, 1);
    // Ignored horizontally, so the size hints of the contents neither widen nor narrow the column.
    _column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);

    _screens->addWidget(_main);

    connect(_state, &TerminalPageState::changed, this, &TerminalPage::_refresh);
    connect(_state, &TerminalPageState::ticked, this, &TerminalPage::_refreshClock);
    // Every activity the monitor sees becomes a touch of the session state.
    connect(&activity, &ActivityMonitor::touched, _state, &TerminalPageState::touch);
    connect(_identify, &IdentifyView::digitPressed, _state, &TerminalPageState::appendDigit);
    connect(_identify, &IdentifyView::backspacePressed, _state, &TerminalPageState::backspace);
    connect(_identify, &IdentifyView::clearPressed, _state, &TerminalPageState::clearInput);
    connect(_identify, &IdentifyView::submitPressed, _state, &TerminalPageState::identify);
    connect(_banner, &FeedbackBanner::closeRequested, _state, &TerminalPageState::closeFeedback);
    connect(
        _header, &TerminalHeader::adminMenuRequested, _state, &TerminalPageState::openAdminMenu);
    connect(_header, &TerminalHeader::connectionHelpRequested, _state,
        &TerminalPageState::openConnectionHelp);
    // Fills the widgets once before the state is started or any signal arrives.
    _refresh();
}

void TerminalPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The state is started from every show event, and the page takes focus so that keys reach
    // keyPressEvent.
    _state->start();
    setFocus();
}

void TerminalPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The flag makes the deferred build and the service start happen only once.
    if (!_servicesStarting) {
        _servicesStarting = true;
        // After this pass has reached the screen; neither the employee view nor the dimmed
        // screen's large clock font is needed for it.
        QTimer::singleShot(0, this, [this] {
            _buildEmployeeView();
            _buildDimmedScreen();
            _state->startServices();
        });
    }
}

void TerminalPage::keyPressEvent(QKeyEvent *event)
{
    // The state decides whether a key is consumed; otherwise normal widget handling runs.
    if (_state->handleKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TerminalPage::focusNextPrevChild(bool next)
{
    // Tab walks the buttons of the employee view; on the number entry the page keeps the
    // keyboard, so that a badge reader's digits are never typed into a button.
    if (!_state->employee()) {
        // Returning false keeps the focus on the page, so Tab never moves it on the number entry.
        return false;
    }
    return QWidget::focusNextPrevChild(next);
}

void TerminalPage::_buildEmployeeView()
{
    // Built at most once, whether from the deferred start or from _refresh.
    if (_employee)
        return;
    _employee = new EmployeeView(_views);
    _employee->setClock(_state->clock());
    _views->addWidget(_employee);
    connect(_employee, &EmployeeView::punchRequested, _state, &TerminalPageState::punch);
    connect(_employee, &EmployeeView::doneRequested, _state, &TerminalPageState::resetSession);
    connect(_employee, &EmployeeView::furtherRequested, this, &TerminalPage::_openFurther);
    connect(_employee, &EmployeeView::openPairCorrectionRequested, _state,
        &TerminalPageState::correctOpenPair);
    connect(_employee, &EmployeeView::workplacePickRequested, _state,
        &TerminalPageState::pickWorkplace);
}

void TerminalPage::_openFurther(EmployeeView::Further action)
{
    switch (action) {
    case EmployeeView::Further::pastEntry:
        _state->addPastEntry();
        return;
    case EmployeeView::Further::presenceBoard:
        _state->showPresenceBoard();
        return;
    case EmployeeView::Further::account:
        _state->showAccount();
        return;
    case EmployeeView::Further::week:
        _state->showWeek();
        return;
    case EmployeeView::Further::month:
        _state->showMonth();
        return;
    }
}

void TerminalPage::_buildDimmedScreen()
{
    if (_dimmed)
        return;
    _dimmed = new DimmedScreen(this);
    _screens->addWidget(_dimmed);
    connect(_dimmed, &DimmedScreen::wakeRequested, _state, &TerminalPageState::wake);
    // Takes the current offline state at creation; _refresh keeps it updated after that.
    _dimmed->setOffline(_state->connection().state() == ConnectionState::offline);
}

void TerminalPage::_refresh()
{
    const TerminalPageState &state = *_state;
    // Dimming may come before the deferred build, so the screen is built on demand.
    if (state.dimmed())
        _buildDimmedScreen();
    _screens->setCurrentWidget(state.dimmed() ? static_cast<QWidget *>(_dimmed) : _main);
    if (_dimmed)
        _dimmed->setOffline(_state->connection().state() == ConnectionState::offline);
    const TerminalSettings settings = state.settings();
    _header->setState(settings, state.now(), state.queueLength(),
        state.lastError().value_or(QString()),
        appThemeIsDark(appThemeFromName(settings.themeName())));

    const auto &employee = state.employee();
    if (employee) {
        _buildEmployeeView();
        // The employee is set again only when the user number or the photo's byte count changes. A
        // photo arriving after the identification therefore updates the view exactly once.
        if (employee->userNr() != _shownUserNr || state.photoBytes().size() != _shownPhotoSize) {
            _shownUserNr = employee->userNr();
            _shownPhotoSize = state.photoBytes().size();
            _employee->setEmployee(*employee, state.photoFile(), state.photoBytes());
        }
        _employee->setStatus(state.status(), state.activeWorkplaceName());
        _employee->setPending(state.pendingButton());
        _employee->setFurther(furtherOffered(settings));
        _employee->setWorkplacePickable(state.canPickWorkplace());
        _employee->setTodayNote(state.todayNote());
        _employee->setOpenPairs(state.openPairs(), state.correctingPair());
        const bool running = state.status() && state.status()->hasOpenStamp();
        // The workplace switch is offered only while a stamp runs whose workplace is not among the
        // known ones.
        _employee->setWorkplaceSwitch(running && state.activeWorkplaceName().isEmpty(),
            state.workplaces(), state.activeWorkplaceNr(), state.switchingWorkplace());
        _views->setCurrentWidget(_employee);
    } else {
        // Reset so that the next employee, even the same one again, is set in full.
        _shownUserNr.clear();
        _shownPhotoSize = 0;
        _identify->setState(
            state.input(), state.busy(), state.nfcActive(), state.lowBatteryLevel());
        _views->setCurrentWidget(_identify);
        // When the employee view gives way to the entry, the page takes focus back so that badge
        // reader digits reach keyPressEvent.
        if (_wasEmployeeShown) {
            setFocus();
        }
    }
    _wasEmployeeShown = employee.has_value();
    _refreshFeedback();

    const QString version = state.versionLine();
    _versionLine->setText(version);
    // An empty version line is hidden.
    _versionLine->setVisible(!version.isEmpty());
    _refreshClock();
}

void TerminalPage::_refreshClock()
{
    _header->setTime(_state->now());
    if (_state->employee() && _employee) {
        _employee->refreshTime();
    }
    const auto countdown = _state->logoutCountdown();
    // The countdown is visible only while the state returns remaining and full times.
    _countdown->setVisible(countdown.has_value());
    if (countdown) {
        _countdown->setTimes(countdown->first, countdown->second);
    }
}

void TerminalPage::_refreshFeedback()
{
    const auto &feedback = _state->feedback();
    _banner->setVisible(feedback.has_value());
    if (feedback) {
        _banner->setFeedback(*feedback);
    }
    const bool onEntry = !_state->employee();
    // On the number entry the banner is narrower and keeps a 120-pixel slot even when hidden, so
    // that the field and keys do not move. Over an employee, no room is reserved.
    _banner->setMaximumWidth(onEntry ? kMaxFeedbackWidthOnEntry : QWIDGETSIZE_MAX);
    _banner->setMinimumHeight(onEntry ? kFeedbackSlotOnEntry : 0);
    QSizePolicy keepsItsRoom = _banner->sizePolicy();
    keepsItsRoom.setRetainSizeWhenHidden(onEntry);
    _banner->setSizePolicy(keepsItsRoom);
    const auto &balance = _state->dayBalance();
    // The day balance line follows the state's optional text and is hidden when it is empty.
    _dayBalance->setVisible(balance.has_value());
    if (balance) {
        _dayBalance->setText(*balance);
    }
}
