#include "ui/terminal_page.h"

#include "config/settings_controller.h"
#include "services/connection_monitor.h"
#include "ui/activity_monitor.h"
#include "ui/theme/app_theme.h"
#include "ui/views/employee_view.h"
#include "ui/views/identify_view.h"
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

constexpr int kMaxColumnWidth = 1024;
constexpr int kMaxFeedbackWidthOnEntry = 720;

} // namespace

TerminalPage::TerminalPage(SettingsController &settings, TerminalServices &services,
    ActivityMonitor &activity, TerminalPageState::Options options, QWidget *parent)
    : QWidget(parent)
    , _state(nullptr)
    , _screens(new QStackedLayout(this))
    , _main(new QWidget(this))
    , _dimmed(nullptr)
    , _header(nullptr)
    , _views(new QStackedWidget(_main))
    , _identify(new IdentifyView(_views))
    , _employee(nullptr)
    , _banner(new FeedbackBanner(_main))
    , _versionLine(new QLabel(_main))
    , _countdown(new LogoutTimer(_main))
{
    setObjectName(QStringLiteral("terminalPage"));
    setFocusPolicy(Qt::StrongFocus);
    if (!options.dialogParent) {
        options.dialogParent = this;
    }
    _state = new TerminalPageState(settings, services, std::move(options), this);
    _header = new TerminalHeader(_state->connection(), _main);

    _views->addWidget(_identify);
    _versionLine->setObjectName(QStringLiteral("versionLine"));
    _versionLine->setProperty("muted", true);
    auto *faded = new QGraphicsOpacityEffect(_versionLine);
    faded->setOpacity(0.7);
    _versionLine->setGraphicsEffect(faded);
    _banner->hide();

    auto *footer = new QWidget(_main);
    footer->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addWidget(_versionLine, 1, Qt::AlignLeft | Qt::AlignBottom);
    footerRow->addWidget(_countdown, 0, Qt::AlignRight | Qt::AlignBottom);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(24, 0, 24, 12);
    column->setSpacing(12);
    column->addWidget(_views, 1);
    column->addWidget(_banner);
    column->addWidget(footer);
    auto *centred = new QWidget(_main);
    centred->setLayout(column);
    centred->setMaximumWidth(kMaxColumnWidth);

    auto *mainColumn = new QVBoxLayout(_main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    mainColumn->addWidget(_header);
    mainColumn->addWidget(centred, 1, Qt::AlignHCenter);
    centred->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    _screens->addWidget(_main);

    connect(_state, &TerminalPageState::changed, this, &TerminalPage::_refresh);
    connect(_state, &TerminalPageState::ticked, this, &TerminalPage::_refreshClock);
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
    _refresh();
}

void TerminalPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _state->start();
    setFocus();
}

void TerminalPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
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
        return false;
    }
    return QWidget::focusNextPrevChild(next);
}

void TerminalPage::_buildEmployeeView()
{
    if (_employee)
        return;
    _employee = new EmployeeView(_views);
    _employee->setClock(_state->clock());
    _views->addWidget(_employee);
    connect(_employee, &EmployeeView::punchRequested, _state, &TerminalPageState::punch);
    connect(_employee, &EmployeeView::doneRequested, _state, &TerminalPageState::resetSession);
}

void TerminalPage::_buildDimmedScreen()
{
    if (_dimmed)
        return;
    _dimmed = new DimmedScreen(this);
    _screens->addWidget(_dimmed);
    connect(_dimmed, &DimmedScreen::wakeRequested, _state, &TerminalPageState::wake);
    _dimmed->setOffline(_state->connection().state() == ConnectionState::offline);
}

void TerminalPage::_refresh()
{
    const TerminalPageState &state = *_state;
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
        if (employee->userNr() != _shownUserNr) {
            _shownUserNr = employee->userNr();
            _employee->setEmployee(*employee, state.photoFile(), {});
        }
        _employee->setStatus(state.status(), {});
        _employee->setPending(state.pendingButton());
        _views->setCurrentWidget(_employee);
    } else {
        _shownUserNr.clear();
        _identify->setState(
            state.input(), state.busy(), state.nfcActive(), state.lowBatteryLevel());
        _views->setCurrentWidget(_identify);
        if (_wasEmployeeShown) {
            setFocus();
        }
    }
    _wasEmployeeShown = employee.has_value();
    _refreshFeedback();

    const QString version = state.versionLine();
    _versionLine->setText(version);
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
    _banner->setMaximumWidth(_state->employee() ? QWIDGETSIZE_MAX : kMaxFeedbackWidthOnEntry);
}
