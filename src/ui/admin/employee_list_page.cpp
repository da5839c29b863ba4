/*
 * Runs the employee page as a dialog that covers its parent. The constructor builds the app bar,
 * the controls and a stacked body of loading, failure, empty, table and card pages, then starts
 * the NFC check and the first list load as detached coroutines. _loadList fetches the employees
 * through the directory and then awaits _loadStatuses, which asks the status loader about every
 * employee. Each status that arrives goes into the roster and arms a short single-shot timer, so a
 * burst of answers gives one redraw. _refresh picks the body page from the loading, error and row
 * state, and _redrawRows picks table or cards by screen size.
 */
#include "ui/admin/employee_list_page.h"

#include "api/employee_visibility.h"
#include "api/qv_exception.h"
#include "config/employee_filter_store.h"
#include "services/employee_directory.h"
#include "services/employee_status_loader.h"
#include "services/nfc_service.h"
#include "services/punch_service.h"
#include "ui/admin/employee_card_list.h"
#include "ui/admin/employee_table.h"
#include "ui/admin/snack_bar.h"
#include "ui/admin/write_badge_dialog.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QAction>
#include <QComboBox>
#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the order of the drop-down entries. Each entry stores its enum as an int, which _controls
// uses to find the remembered one again.
constexpr EmployeeVisibility kVisibilities[]
    = { EmployeeVisibility::self, EmployeeVisibility::workgroup, EmployeeVisibility::all };

QPushButton *chip(const QString &text, const QString &objectName)
{
    QPushButton *button = OverlayDialog::actionButton(text, objectName);
    // A chip works as a toggle, and since autoDefault is off it never becomes the dialog's default
    // button.
    button->setCheckable(true);
    button->setAutoDefault(false);
    return button;
}

} // namespace

QCoro::Task<void> EmployeeListPage::show(
    QWidget *parent, EmployeeDirectory &directory, PunchService &punch, NfcService &nfc)
{
    auto *page = new EmployeeListPage(parent, directory, punch, nfc);
    page->open();
    // Resumes once done, accept or reject has ended the page. deleteLater lets the finished
    // signal's other handlers run first.
    co_await qCoro(page, &QDialog::finished);
    page->deleteLater();
}

EmployeeListPage::EmployeeListPage(
    QWidget *parent, EmployeeDirectory &directory, PunchService &punch, NfcService &nfc)
    : QDialog(parent)
    , _directory(directory)
    , _nfc(nfc)
    , _statuses(new EmployeeStatusLoader(
          [&punch](QString userNr) { return punch.loadStatus(std::move(userNr)); }, this))
    , _filter(EmployeeFilterStore::load())
{
    setObjectName(QStringLiteral("employeeListPage"));
    // A widget inside the parent's window, not a window of its own: it covers the parent. A
    // dialog is made a window whatever its constructor is given.
    setWindowFlags(Qt::Widget);
    setAutoFillBackground(true);
    // Keys go to the page, not to the settings behind it.
    setFocusPolicy(Qt::StrongFocus);
    // Present-only filters inside the roster, so it is set before any data comes in.
    _roster.setPresentOnly(_filter.presentOnly());
    _redraw.setSingleShot(true);
    _redraw.setInterval(redrawDelay);
    connect(&_redraw, &QTimer::timeout, this, &EmployeeListPage::_redrawRows);
    connect(_statuses, &EmployeeStatusLoader::statusLoaded, this,
        [this](const QString &userNr, const UserStatus &status) {
            _roster.setStatus(userNr, status);
            // The timer starts only when idle, so the first answer of a burst opens a 50 ms window
            // and later answers join the same redraw. Restarting on each answer would keep putting
            // the redraw off while answers keep coming.
            if (!_redraw.isActive())
                _redraw.start();
        });

    _body = new QStackedWidget;
    _body->setObjectName(QStringLiteral("employeeBody"));
    _loadingPage = new QWidget;
    auto *loadingColumn = new QVBoxLayout(_loadingPage);
    QWidget *progress = PanelParts::busyIndicator(nullptr);
    progress->setObjectName(QStringLiteral("employeeLoading"));
    progress->setFixedWidth(120);
    loadingColumn->addWidget(progress, 0, Qt::AlignCenter);
    _failurePage = _errorPage();
    _empty = new QLabel;
    _empty->setObjectName(QStringLiteral("employeeEmpty"));
    _empty->setProperty("muted", true);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _table = new EmployeeTable;
    _cards = new EmployeeCardList;
    for (QWidget *page : { _loadingPage, _failurePage, static_cast<QWidget *>(_empty),
             static_cast<QWidget *>(_table), static_cast<QWidget *>(_cards) })
        _body->addWidget(page);
    connect(_table, &EmployeeTable::sortRequested, this, [this](EmployeeSortColumn column) {
        _roster.sortBy(column);
        // Sorting redraws at once, without the timer.
        _redrawRows();
    });
    connect(_table, &EmployeeTable::writeRequested, this,
        [this](const QString &userNr) { DetachedTask::run(_writeBadge(userNr)); });

    auto *columnWidget = new QWidget;
    // Limits the content to 1024 pixels wide on large screens.
    columnWidget->setMaximumWidth(maximumWidth);
    auto *column = new QVBoxLayout(columnWidget);
    column->addWidget(_controls());
    column->addWidget(_body, 1);
    auto *centre = new QHBoxLayout;
    centre->addWidget(columnWidget, 1);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(_appBar());
    fill->addLayout(centre, 1);
    // Parented to the page, so it lies over the page's contents.
    _snackBar = new SnackBar(this);

    if (parent)
        parent->installEventFilter(this);
    connect(
        &_nfc, &NfcService::readersChanged, this, [this] { DetachedTask::run(_readWritable()); });
    DetachedTask::run(_readWritable());
    // _loading starts true, so the first _refresh inside _loadList shows the loading page.
    DetachedTask::run(_loadList());
}

// ----- Building blocks -------------------------------------------------------------------

QWidget *EmployeeListPage::_appBar()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    auto *bar = new AppBar;
    bar->setObjectName(QStringLiteral("employeeAppBar"));
    auto *row = new QHBoxLayout(bar);
    QToolButton *close = PanelParts::iconButton(QStringLiteral("employeeClose"),
        QStringLiteral("chevron-left"), palette.text(), QStringLiteral("Zurück"));
    close->setAutoRaise(true);
    // Goes through done, which also stops the status loader.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    QLabel *title = OverlayDialog::heading(
        QStringLiteral("Mitarbeiter"), QStringLiteral("employeeTitle"), 20);
    _reload = PanelParts::iconButton(QStringLiteral("employeeReload"), QStringLiteral("refresh"),
        palette.interactive(), QStringLiteral("Neu laden"));
    _reload->setAutoRaise(true);
    connect(_reload, &QToolButton::clicked, this, [this] { DetachedTask::run(_loadList()); });
    row->addWidget(close);
    row->addWidget(title, 1);
    row->addWidget(_reload);
    return bar;
}

QWidget *EmployeeListPage::_controls()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    auto *controls = new QWidget;
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 8, 0, 0);

    auto *searchLabel = new QLabel(QStringLiteral("Suchen"));
    searchLabel->setProperty("muted", true);
    _search = new QLineEdit;
    _search->setObjectName(QStringLiteral("employeeSearch"));
    _search->setAccessibleName(QStringLiteral("Suchen"));
    searchLabel->setBuddy(_search);
    _clearSearch
        = _search->addAction(TerminalIcon::icon(QStringLiteral("close"), palette.textMuted()),
            QLineEdit::TrailingPosition);
    _clearSearch->setObjectName(QStringLiteral("employeeSearchClear"));
    _clearSearch->setToolTip(QStringLiteral("Suche leeren"));
    _clearSearch->setVisible(false);
    // Clearing emits textChanged with an empty text, which hides this action and clears the
    // roster's search.
    connect(_clearSearch, &QAction::triggered, _search, &QLineEdit::clear);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _clearSearch->setVisible(!text.isEmpty());
        // Searching filters inside the roster and sends no request.
        _roster.setSearch(text);
        _refresh();
    });
    column->addWidget(searchLabel);
    column->addWidget(_search);

    auto *visibilityLabel = new QLabel(QStringLiteral("Sichtbarkeit"));
    visibilityLabel->setProperty("muted", true);
    _visibility = new QComboBox;
    _visibility->setObjectName(QStringLiteral("employeeVisibility"));
    _visibility->setAccessibleName(QStringLiteral("Sichtbarkeit"));
    visibilityLabel->setBuddy(_visibility);
    for (const EmployeeVisibility visibility : kVisibilities)
        _visibility->addItem(employeeVisibilityLabel(visibility), int(visibility));
    // If the remembered value has no entry, findData gives -1 and nothing is selected.
    _visibility->setCurrentIndex(_visibility->findData(int(_filter.visibility())));
    // activated only fires on a user's choice, not on the setCurrentIndex above, so restoring the
    // filter neither saves it nor reloads.
    connect(_visibility, &QComboBox::activated, this, [this](int index) {
        _setFilter(_filter.withVisibility(
            static_cast<EmployeeVisibility>(_visibility->itemData(index).toInt())));
    });
    column->addWidget(visibilityLabel);
    column->addWidget(_visibility);

    _worktimeOnly = chip(
        QStringLiteral("Nur mit Arbeitszeiterfassung"), QStringLiteral("employeeWorktimeOnly"));
    // setChecked emits no clicked, so the restored state does not reach _setFilter; clicked gives
    // the new checked state.
    _worktimeOnly->setChecked(_filter.worktimeOnly());
    connect(_worktimeOnly, &QPushButton::clicked, this,
        [this](bool on) { _setFilter(_filter.withWorktimeOnly(on)); });
    _presentOnly = chip(QStringLiteral("Nur Anwesende"), QStringLiteral("employeePresentOnly"));
    _presentOnly->setChecked(_filter.presentOnly());
    connect(_presentOnly, &QPushButton::clicked, this,
        [this](bool on) { _setFilter(_filter.withPresentOnly(on)); });
    auto *chips = new QHBoxLayout;
    chips->addWidget(_worktimeOnly);
    chips->addWidget(_presentOnly);
    chips->addStretch(1);
    column->addLayout(chips);

    _count = new QLabel;
    _count->setObjectName(QStringLiteral("employeeCount"));
    _statusesHint = new QWidget;
    _statusesHint->setObjectName(QStringLiteral("employeeStatusesLoading"));
    auto *hintRow = new QHBoxLayout(_statusesHint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    QWidget *indicator = PanelParts::busyIndicator(nullptr);
    indicator->setFixedWidth(40);
    hintRow->addWidget(indicator);
    hintRow->addWidget(PanelParts::mutedLine(
        QStringLiteral("Anwesenheit wird geladen …"), QStringLiteral("employeeStatusesText")));
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(_count);
    countRow->addWidget(_statusesHint);
    countRow->addStretch(1);
    column->addLayout(countRow);
    return controls;
}

QWidget *EmployeeListPage::_errorPage()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *icon = new QLabel;
    icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("error-circle"), palette.danger(), QSize(40, 40), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    _errorText = new QLabel;
    _errorText->setObjectName(QStringLiteral("employeeError"));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    QPushButton *retry
        = PanelParts::button(QStringLiteral("Erneut versuchen"), QStringLiteral("employeeRetry"));
    retry->setIcon(TerminalIcon::icon(QStringLiteral("refresh"), palette.interactive()));
    connect(retry, &QPushButton::clicked, this, [this] { DetachedTask::run(_loadList()); });
    column->addStretch(1);
    column->addWidget(icon);
    column->addWidget(_errorText);
    column->addWidget(retry, 0, Qt::AlignCenter);
    // Stretches of 1 above and 2 below place the error a little above the middle.
    column->addStretch(2);
    return page;
}

// ----- State -----------------------------------------------------------------------------

void EmployeeListPage::_setFilter(const EmployeeFilter &filter)
{
    // Compared before _filter is replaced. When the new filter asks the server for something
    // different, the list is loaded again; otherwise the roster only filters again.
    const bool reload = filter.asksServerOtherwiseThan(_filter);
    _filter = filter;
    // Saved at once so the next opening starts with it.
    EmployeeFilterStore::save(filter);
    _roster.setPresentOnly(filter.presentOnly());
    if (reload) {
        DetachedTask::run(_loadList());
        return;
    }
    _refresh();
}

QString EmployeeListPage::_countText(qsizetype visible) const
{
    const qsizetype total = _roster.employees().size();
    // E.g. 3 shown of 12 gives "3 von 12 Mitarbeitern"; a total of 1 takes the singular, "1 von 1
    // Mitarbeiter".
    return QStringLiteral("%1 von %2 %3")
        .arg(visible)
        .arg(total)
        .arg(total == 1 ? QStringLiteral("Mitarbeiter") : QStringLiteral("Mitarbeitern"));
}

void EmployeeListPage::_refresh()
{
    const bool phone = ScreenMetrics::isPhone(this);
    _search->setPlaceholderText(phone ? QStringLiteral("Name oder Nummer")
                                      : QStringLiteral("Name, Personalnummer oder Anmeldename"));
    // On a phone the drop-down may take any width; otherwise it is fixed at visibilityWidth.
    _visibility->setMinimumWidth(phone ? 0 : visibilityWidth);
    _visibility->setMaximumWidth(phone ? QWIDGETSIZE_MAX : visibilityWidth);
    // While a load runs, reload, visibility and worktime-only are disabled; present-only stays
    // enabled.
    _reload->setEnabled(!_loading);
    _visibility->setEnabled(!_loading);
    _worktimeOnly->setEnabled(!_loading);
    const TerminalPalette palette = TerminalPalette::of(this);
    for (QPushButton *button : { _worktimeOnly, _presentOnly }) {
        // A checked chip shows a check mark in the current palette, so this is redone on every
        // refresh.
        button->setIcon(button->isChecked()
                ? TerminalIcon::icon(QStringLiteral("check"), palette.interactive())
                : QIcon());
    }
    // The hint only shows while statuses are loading for a list that is on screen.
    _statusesHint->setVisible(!_loading && _error.isEmpty() && _statusesLoading);
    if (_loading) {
        _count->setText(QStringLiteral("Wird geladen …"));
        _body->setCurrentWidget(_loadingPage);
        return;
    }
    if (!_error.isEmpty()) {
        _count->setText(_countText(_roster.visibleRows().size()));
        _errorText->setText(_error);
        _body->setCurrentWidget(_failurePage);
        return;
    }
    _redrawRows();
}

void EmployeeListPage::_redrawRows()
{
    _redraw.stop();
    // The timer can fire while a reload runs or after a failure; rows are only drawn over a loaded
    // list.
    if (_loading || !_error.isEmpty())
        return;
    const QList<EmployeeSummary> rows = _roster.visibleRows();
    _count->setText(_countText(rows.size()));
    if (rows.isEmpty()) {
        // Tells an empty answer from the server apart from a list whose every row the filters
        // hide.
        _empty->setText(_roster.employees().isEmpty()
                ? QStringLiteral("Der Server hat keine Mitarbeiter geliefert.")
                : QStringLiteral("Kein Mitarbeiter passt zu den Filtern."));
        _body->setCurrentWidget(_empty);
        return;
    }
    // Decided on every redraw, and a parent resize calls _refresh, so a resize switches between
    // table and cards.
    if (ScreenMetrics::isPhone(this)) {
        _cards->showRows(rows, _roster);
        _body->setCurrentWidget(_cards);
        return;
    }
    _table->showRows(rows, _roster);
    _body->setCurrentWidget(_table);
}

// ----- Loading ---------------------------------------------------------------------------

QCoro::Task<void> EmployeeListPage::_loadList()
{
    // The page may be closed and deleted while a request waits, so after every co_await members
    // are only touched once self is known to be alive.
    QPointer<EmployeeListPage> self(this);
    _loading = true;
    _error.clear();
    // Old presence is dropped so it is not shown with the new list.
    _roster.clearStatuses();
    _refresh();
    std::optional<QList<EmployeeSummary>> list;
    try {
        list = co_await _directory.searchEmployees(_filter.visibility(), _filter.worktimeOnly());
    } catch (const QvException &failure) {
        if (self)
            _error = failure.message();
    }
    if (!self)
        co_return;
    _loading = false;
    // An empty optional means the request failed and _error holds the message; an empty list still
    // goes on and shows the empty page.
    if (!list) {
        _refresh();
        co_return;
    }
    _roster.setEmployees(std::move(*list));
    _refresh();
    co_await _loadStatuses();
}

QCoro::Task<void> EmployeeListPage::_loadStatuses()
{
    QPointer<EmployeeListPage> self(this);
    // Each status load takes a number. If a reload starts load 2 while load 1 is still waiting,
    // load 1 finishes with 1 ≠ 2 and leaves the hint on until load 2 ends.
    const int load = ++_statusLoad;
    _statusesLoading = true;
    _refresh();
    QStringList numbers;
    for (const EmployeeSummary &employee : _roster.employees())
        numbers.append(employee.userNr());
    co_await _statuses->load(numbers);
    if (self && load == _statusLoad) {
        _statusesLoading = false;
        _refresh();
    }
}

QCoro::Task<void> EmployeeListPage::_readWritable()
{
    QPointer<EmployeeListPage> self(this);
    const bool writable = co_await _nfc.canWrite();
    // _writable starts false, so a first answer of false changes nothing.
    if (!self || writable == _writable)
        co_return;
    _writable = writable;
    _table->setWritable(writable);
    _refresh();
}

QCoro::Task<void> EmployeeListPage::_writeBadge(QString userNr)
{
    QPointer<EmployeeListPage> self(this);
    std::optional<EmployeeSummary> employee;
    // The search covers all employees, not only the visible rows; with duplicate numbers the last
    // match wins. The row is copied, so the dialog keeps it even if the roster changes meanwhile.
    for (const EmployeeSummary &row : _roster.employees()) {
        if (row.userNr() == userNr)
            employee = row;
    }
    if (!employee)
        co_return;
    const bool written = co_await WriteBadgeDialog::ask(this, _nfc, *employee);
    // Checks self because the page may have closed during the dialog.
    if (self && written) {
        _snackBar->showMessage(
            QStringLiteral("Token für %1 beschrieben.").arg(employee->fullName()));
    }
}

// ----- Window ----------------------------------------------------------------------------

void EmployeeListPage::done(int result)
{
    // The workers end with the requests they have in flight.
    _statuses->stop();
    // The loader is stopped before the base class ends the dialog and emits finished.
    QDialog::done(result);
}

void EmployeeListPage::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Hiding needs no geometry or focus.
    if (!visible)
        return;
    // A dialog places itself on its parent while it is shown; this one covers it.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Focus on the page, so keys such as Enter reach keyPressEvent here and not the settings
    // behind.
    setFocus();
}

void EmployeeListPage::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the search field; it never presses a button on this page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted and not passed on, so QDialog's default-button handling never sees it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool EmployeeListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Refreshing picks the table or card layout again and adapts the controls to the new size.
        _refresh();
    }
    // Returns the base class's answer, so the resize still reaches the parent.
    return QDialog::eventFilter(watched, event);
}
