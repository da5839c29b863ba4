#include "ui/panels/week_panel.h"

#include "ui/panels/detail_loading_hint.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/week_switcher.h"
#include "ui/theme/terminal_palette.h"

#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

WeekPanel::WeekPanel(QDate today, QMap<QString, QString> workplaceNames, QWidget *parent)
    : QWidget(parent)
    , _today(today)
    , _workplaceNames(std::move(workplaceNames))
    , _switcher(new WeekSwitcher(this))
    , _hint(new DetailLoadingHint(this))
    , _stack(new QStackedLayout)
    , _progress(new QWidget(this))
    , _error(new QLabel(this))
{
    setObjectName(QStringLiteral("weekPanel"));
    setMinimumHeight(420);
    auto *progressColumn = new QVBoxLayout(_progress);
    progressColumn->addStretch(1);
    progressColumn->addWidget(PanelParts::busyIndicator(_progress));
    progressColumn->addStretch(1);
    _progress->setObjectName(QStringLiteral("weekSteppingIndicator"));
    _stack->addWidget(_progress);

    _error->setObjectName(QStringLiteral("weekErrorLabel"));
    _error->setWordWrap(true);
    _error->setStyleSheet(
        QStringLiteral("color: %1;").arg(TerminalPalette::of(parent).danger().name()));
    _error->hide();
    _hint->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_switcher);
    column->addWidget(_hint);
    column->addLayout(_stack, 1);
    column->addWidget(_error);
    connect(_switcher, &WeekSwitcher::stepRequested, this, &WeekPanel::stepRequested);
}

void WeekPanel::setContent(const WeekContent &content)
{
    _content = content;
    _switcher->setWeek(content.monday);
    _rebuildTable();
}

void WeekPanel::setDetails(const QMap<QDate, DayDetail> &details)
{
    _content.details = details;
    if (_table)
        _table->setDetails(details);
}

void WeekPanel::setWeek(QDate monday)
{
    _switcher->setWeek(monday);
}

void WeekPanel::setNavigation(bool canGoBack, bool canGoForward)
{
    _switcher->setNavigation(canGoBack, canGoForward);
}

void WeekPanel::setStepping(bool stepping)
{
    if (stepping)
        _stack->setCurrentWidget(_progress);
    else if (_table)
        _stack->setCurrentWidget(_table);
}

void WeekPanel::setRecalculating(bool recalculating)
{
    if (_recalculating == recalculating)
        return;
    _recalculating = recalculating;
    if (_table)
        _table->setRecalculating(recalculating);
}

void WeekPanel::setDetailsLoading(bool loading)
{
    _hint->setVisible(loading);
}

void WeekPanel::setError(const QString &message)
{
    _error->setText(message);
    _error->setVisible(!message.isEmpty());
}

void WeekPanel::revealToday()
{
    const QDate monday = _content.monday;
    if (monday == _revealedWeek || _today < monday || _today >= monday.addDays(7))
        return;
    _revealedWeek = monday;
    QPointer<WeekPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->_table)
            self->_table->revealDay(self->_today);
    });
}

void WeekPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The size that a panel gets while it is being shown is not yet the one it is laid out
    // to; a table built for it would be built again at once.
    if (!isVisible())
        return;
    const bool narrow = event->size().width() < narrowBelow;
    if (narrow != _narrow) {
        _narrow = narrow;
        if (_table)
            _rebuildTable();
    }
}

void WeekPanel::_rebuildTable()
{
    const bool stepping = _stack->currentWidget() == _progress && _table;
    int position = 0;
    if (_table) {
        position = _table->scrollPosition();
        _stack->removeWidget(_table);
        // Gone at once, so that nothing finds the old rows any more. A table is only rebuilt
        // once an answer has arrived or the panel was resized, never from a tap on it.
        delete _table;
    }
    _table = new WeekTable(_content, _today, _workplaceNames, _narrow, _recalculating, this);
    connect(_table, &WeekTable::recalculateRequested, this, &WeekPanel::recalculateRequested);
    _stack->addWidget(_table);
    // The rows are laid out on the next turn; only then can the old position be reached.
    QTimer::singleShot(
        0, _table, [table = _table, position] { table->setScrollPosition(position); });
    if (!stepping)
        _stack->setCurrentWidget(_table);
}
