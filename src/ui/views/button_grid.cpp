/*
 * Lays widgets into a QGridLayout on a grid of fine columns, each widget spanning several of them.
 * When the last row shares the full width, the number of fine columns is the least common multiple
 * of the row width and the last row's count. Each call replaces the layout items and column
 * stretches of the previous call.
 */
#include "ui/views/button_grid.h"

#include <QGridLayout>

#include <numeric>

ButtonGrid::ButtonGrid(LastRow lastRow, QWidget *parent)
    : QWidget(parent)
    , _lastRow(lastRow)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
}

void ButtonGrid::setButtons(const QList<QWidget *> &buttons, int columns, int gap)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    // Widgets from the previous call that are dropped are hidden but keep this widget as their
    // parent.
    for (QWidget *button : std::as_const(_buttons)) {
        if (!buttons.contains(button)) {
            button->hide();
        }
    }
    // takeAt removes only layout items; the widgets themselves are not deleted.
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item;
    }
    // Stretches from a previous, possibly wider grid are reset, so old columns take no space.
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setColumnStretch(column, 0);
    }
    _buttons = buttons;
    // A column count of zero or less is treated as one.
    _columns = qMax(1, columns);
    grid->setSpacing(gap);
    const int count = int(buttons.size());
    const int fullRows = count / _columns;
    const int lastCount = count % _columns;
    // Fine cells that both a full row and the last row divide evenly.
    const int fine
        = _lastRow == LastRow::fillsRow && lastCount > 0 ? std::lcm(_columns, lastCount) : _columns;
    for (int i = 0; i < count; ++i) {
        const int row = i / _columns;
        const int inRow = row < fullRows ? _columns : lastCount;
        const int span = _lastRow == LastRow::fillsRow ? fine / inRow : fine / _columns;
        // Moving a widget that is already here would put it at the end of the Tab order.
        if (buttons.at(i)->parentWidget() != this)
            buttons.at(i)->setParent(this);
        grid->addWidget(buttons.at(i), row, (i % _columns) * span, 1, span);
        buttons.at(i)->show();
    }
    for (int column = 0; column < fine; ++column) {
        grid->setColumnStretch(column, 1);
    }
    // An empty grid hides itself, so it takes no space in the layout.
    setVisible(!buttons.isEmpty());
}

int ButtonGrid::rows() const
{
    // Rows are rounded up: 5 buttons in 3 columns give 2 rows.
    return int((_buttons.size() + _columns - 1) / _columns);
}
