#include "ui/views/button_grid.h"

#include <QGridLayout>

ButtonGrid::ButtonGrid(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
}

void ButtonGrid::setButtons(const QList<QWidget *> &buttons, int columns, int gap)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    for (QWidget *button : std::as_const(_buttons)) {
        if (!buttons.contains(button)) {
            delete button;
        }
    }
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item;
    }
    _buttons = buttons;
    _columns = qMax(1, columns);
    grid->setSpacing(gap);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setParent(this);
        grid->addWidget(buttons.at(i), int(i / _columns), int(i % _columns));
        buttons.at(i)->show();
    }
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setColumnStretch(column, column < _columns ? 1 : 0);
    }
    for (int column = grid->columnCount(); column < _columns; ++column) {
        grid->setColumnStretch(column, 1);
    }
    setVisible(!buttons.isEmpty());
}

int ButtonGrid::rows() const
{
    return int((_buttons.size() + _columns - 1) / _columns);
}
