/*
 * Shows one month as a stacked pair of views: a content view and an error view that replaces it
 * while a message is set. The content view holds, from top to bottom, a details-loading hint, a
 * switcher made of back, title and forward buttons, a summary area, a busy bar, a divider and a
 * scroll area of day lines. The panel loads nothing itself: setters feed it state, and it emits
 * monthRequested, confirmRequested and retryRequested for whoever drives it. setContent, and
 * setConfirming or setCanConfirm when their value changes, go through _rebuild, which replaces the
 * summary widget and then calls _updateLines. _updateLines reuses the existing day lines while the
 * month stays the same.
 */
#include "ui/panels/month_panel.h"

#include "format/month_name.h"
#include "services/hour_sums.h"
#include "ui/panels/approval_banner.h"
#include "ui/panels/day_line.h"
#include "ui/panels/detail_loading_hint.h"
#include "ui/panels/month_confirmation.h"
#include "ui/panels/month_picker.h"
#include "ui/panels/month_sums.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/divider_line.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"
#include "ui/widgets/terminal_panel_frame.h"
#include "util/detached_task.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// The stack has no parent yet; it is installed at the end of the constructor through the outer
// layout. The arrows are smaller when the parent is on a phone.
MonthPanel::MonthPanel(QDate today, QDate earliest, QDate latest, QWidget *parent)
    : QWidget(parent)
    , _today(today)
    , _earliest(earliest)
    , _latest(latest)
    , _stack(new QStackedLayout)
    , _errorView(new QWidget(this))
    , _errorText(new QLabel(_errorView))
    , _contentView(new QWidget(this))
    , _hint(new DetailLoadingHint(_contentView))
    , _back(PanelParts::arrowButton(QStringLiteral("chevron-left"),
          QStringLiteral("Vorheriger Monat"), QStringLiteral("monthBackButton"),
          ScreenMetrics::isPhone(parent) ? 26 : 34, _contentView))
    , _title(new QPushButton(_contentView))
    , _forward(PanelParts::arrowButton(QStringLiteral("chevron-right"),
          QStringLiteral("Nächster Monat"), QStringLiteral("monthForwardButton"),
          ScreenMetrics::isPhone(parent) ? 26 : 34, _contentView))
    , _top(new QVBoxLayout)
    , _progress(new QProgressBar(_contentView))
    , _lines(new QScrollArea(_contentView))
{
    setObjectName(QStringLiteral("monthPanel"));
    setMinimumHeight(480);
    const TerminalPalette palette = TerminalPalette::of(parent);
    const bool phone = ScreenMetrics::isPhone(parent);

    auto *errorColumn = new QVBoxLayout(_errorView);
    errorColumn->addStretch(1);
    auto *errorIcon = new QLabel(_errorView);
    errorIcon->setPixmap(
        TerminalIcon::pixmap(QStringLiteral("error-circle"), palette.danger(), QSize(40, 40)));
    errorIcon->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorIcon);
    _errorText->setObjectName(QStringLiteral("monthErrorLabel"));
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setWordWrap(true);
    QFont errorFont = _errorText->font();
    errorFont.setPointSize(17);
    _errorText->setFont(errorFont);
    errorColumn->addWidget(_errorText);
    QPushButton *retry = OverlayDialog::actionButton(QStringLiteral("Erneut versuchen"),
        QStringLiteral("monthRetryButton"), QStringLiteral("filled"));
    retry->setIcon(TerminalIcon::icon(QStringLiteral("refresh"), palette.onAccent()));
    retry->setMinimumHeight(PanelParts::touchSize);
    connect(retry, &QPushButton::clicked, this, &MonthPanel::retryRequested);
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);

    _title->setObjectName(QStringLiteral("monthTitleButton"));
    _title->setFlat(true);
    _title->setAutoDefault(false);
    _title->setMinimumHeight(PanelParts::touchSize);
    // Right-to-left direction puts the chevron that setNavigation adds after the title text
    // instead of before it.
    _title->setLayoutDirection(Qt::RightToLeft);
    QFont titleFont = _title->font();
    titleFont.setPointSize(phone ? 18 : 24);
    titleFont.setBold(true);
    _title->setFont(titleFont);
    // The picker runs as a detached task; _pick itself refuses to open a second one while one is
    // open.
    connect(_title, &QPushButton::clicked, this, [this] { DetachedTask::run(_pick()); });
    // Back and forward ask for the neighbouring month of the content shown; whether that month is
    // accepted is up to the receiver of the signal.
    connect(_back, &QToolButton::clicked, this,
        [this] { Q_EMIT monthRequested(_content.month.addMonths(-1)); });
    connect(_forward, &QToolButton::clicked, this,
        [this] { Q_EMIT monthRequested(_content.month.addMonths(1)); });
    auto *switcher = new QHBoxLayout;
    switcher->addWidget(_back);
    switcher->addWidget(_title, 1);
    switcher->addWidget(_forward);

    _progress->setObjectName(QStringLiteral("monthLoadingBar"));
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(2);
    auto *divider = new DividerLine(_contentView);

    _lines->setObjectName(QStringLiteral("monthScrollArea"));
    _lines->setFrameShape(QFrame::NoFrame);
    _lines->setWidgetResizable(true);
    _lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TerminalPanelFrame::enableDragScrolling(_lines->viewport());

    auto *column = new QVBoxLayout(_contentView);
    column->setContentsMargins(0, 0, 0, 0);
    // The hint sits above the switcher and stays hidden until setDetailsLoading(true).
    column->addWidget(_hint);
    column->addLayout(switcher);
    column->addLayout(_top);
    column->addWidget(_progress);
    column->addWidget(divider);
    column->addWidget(_lines, 1);
    _hint->hide();

    // The content view is added first, so it is the view shown until setError passes a message.
    _stack->addWidget(_contentView);
    _stack->addWidget(_errorView);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(_stack);
}

void MonthPanel::setContent(const MonthContent &content)
{
    // The title is set right away, while the summary and lines follow through _rebuild; lines of
    // the same month are updated in place, not rebuilt.
    _content = content;
    _title->setText(
        QStringLiteral("%1 %2").arg(monthName(content.month.month())).arg(content.month.year()));
    _rebuild();
}

void MonthPanel::setLoading(bool loading)
{
    _progress->setVisible(loading);
}

void MonthPanel::setDetailsLoading(bool loading)
{
    _hint->setVisible(loading);
}

void MonthPanel::setConfirming(bool confirming)
{
    // The early return avoids rebuilding the summary, and recreating its button, when nothing has
    // changed.
    if (_confirming == confirming)
        return;
    _confirming = confirming;
    _rebuild();
}

void MonthPanel::setCanConfirm(bool canConfirm)
{
    if (_canConfirm == canConfirm)
        return;
    _canConfirm = canConfirm;
    _rebuild();
}

void MonthPanel::setError(const QString &message)
{
    _errorText->setText(message);
    // The message text is set even when it is empty, so the error label never keeps an old message
    // behind the content view.
    _stack->setCurrentWidget(message.isEmpty() ? _contentView : _errorView);
}

void MonthPanel::setNavigation(bool canGoBack, bool canGoForward, bool canPick)
{
    _back->setEnabled(canGoBack);
    _forward->setEnabled(canGoForward);
    _title->setEnabled(canPick);
    // The chevron only appears when picking is possible, so a disabled title reads as plain text.
    _title->setIcon(canPick
            ? TerminalIcon::icon(QStringLiteral("chevron-down"), TerminalPalette::of(this).text())
            : QIcon());
}

QCoro::Task<bool> MonthPanel::askConfirmation(bool hasUnaccountedTimes)
{
    return MonthConfirmation::ask(
        this, _content.month.year(), _content.month.month(), hasUnaccountedTimes);
}

QCoro::Task<void> MonthPanel::_pick()
{
    // The flag stops a second tap on the title from opening a second picker while the first is
    // still awaited.
    if (_picking)
        co_return;
    _picking = true;
    // The panel may be destroyed while the picker is open; after that no member may be touched,
    // not even _picking.
    QPointer<MonthPanel> self(this);
    const std::optional<QDate> chosen
        = co_await MonthPicker::show(this, _content.month, _earliest, _latest);
    if (!self)
        co_return;
    _picking = false;
    // When the picker yields no month, nothing is emitted and the panel stays on its month.
    if (chosen)
        Q_EMIT monthRequested(*chosen);
}

void MonthPanel::_rebuild()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    const bool phone = ScreenMetrics::isPhone(this);
    if (_summary) {
        // Out of the tree at once, so that nothing finds the old banner any more; deleted
        // later because the tap on its button that led here may still be under way.
        _summary->setParent(nullptr);
        _summary->deleteLater();
    }
    // A fresh summary widget is built on every call; it holds the banner, the optional confirm
    // button and the sums.
    _summary = new QWidget(_contentView);
    auto *summary = new QVBoxLayout(_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    // Until the approval has been loaded, MonthApproval::none of the month shown stands in for it,
    // so the banner always has a state to show.
    summary->addWidget(new ApprovalBanner(_content.approval.value_or(MonthApproval::none(
                                              _content.month.year(), _content.month.month())),
        _summary));
    // The button only exists while confirmation is allowed; during a running confirmation it is
    // rebuilt already busy, so the busy state survives every rebuild.
    if (_canConfirm) {
        QPushButton *confirm
            = OverlayDialog::actionButton(QStringLiteral("Diesen Monat bestätigen"),
                QStringLiteral("confirmMonthButton"), QStringLiteral("filled"));
        confirm->setIcon(TerminalIcon::icon(QStringLiteral("person"), palette.onAccent()));
        confirm->setFixedHeight(phone ? 46 : 56);
        QFont font = confirm->font();
        font.setPointSize(phone ? 16 : 20);
        font.setWeight(QFont::DemiBold);
        confirm->setFont(font);
        connect(confirm, &QPushButton::clicked, this, &MonthPanel::confirmRequested);
        summary->addWidget(confirm);
        if (_confirming)
            OverlayDialog::setBusy(confirm, true);
    }
    // The sums are worked out from both the approval and the day totals, and are recomputed on
    // every rebuild.
    summary->addWidget(
        new MonthSums(HourSums::ofMonth(_content.approval, _content.totals), _summary));
    // _top only ever holds the newest summary, since the old one was taken out of the tree above.
    _top->addWidget(_summary);

    _updateLines();
}

void MonthPanel::_updateLines()
{
    // Looks up the total and the detail of one day; a day missing from either map gives nullopt
    // for that part.
    const auto factsOf = [this](QDate day) {
        std::optional<WorktimeTotal> total;
        std::optional<DayDetail> detail;
        if (const auto found = _content.totals.find(day); found != _content.totals.end())
            total = *found;
        if (const auto found = _content.details.find(day); found != _content.details.end())
            detail = *found;
        return std::pair(total, detail);
    };
    // The lines of the month shown take what has arrived in the cells they have, which
    // keeps their scroll position too.
    if (_linesMonth == _content.month && _lines->widget()) {
        for (DayLine *line : std::as_const(_dayLines)) {
            const auto [total, detail] = factsOf(line->day());
            line->setFacts(total, detail);
        }
        return;
    }
    _linesMonth = _content.month;
    // The old DayLine pointers become invalid here: setWidget below deletes the previous body
    // along with its lines.
    _dayLines.clear();
    // Built where it is shown: moved there afterwards, every line would be styled again.
    auto *body = new QWidget(_lines->viewport());
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // An invalid month gives no lines at all, only the stretch.
    const int days = _content.month.isValid() ? _content.month.daysInMonth() : 0;
    for (int number = 1; number <= days; ++number) {
        // February 2024 has 29 days, so the loop builds 29 lines, one per date.
        const QDate day(_content.month.year(), _content.month.month(), number);
        const auto [total, detail] = factsOf(day);
        auto *line = new DayLine(day, _today, total, detail, body);
        rows->addWidget(line);
        _dayLines.append(line);
    }
    // The stretch keeps the lines at the top when they do not fill the scroll area.
    rows->addStretch(1);
    _lines->setWidget(body);
}
