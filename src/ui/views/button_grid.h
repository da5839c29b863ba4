#pragma once

#include <QList>
#include <QWidget>

/// Buttons row by row in cells of equal width. The last row is either filled up with empty
/// cells, so that its buttons keep the width of the others, or its buttons share the whole
/// row, so that a button alone in its row is not a stray half.
class ButtonGrid : public QWidget
{
    Q_OBJECT

public:
    enum class LastRow { keepsCellWidth, fillsRow };

    explicit ButtonGrid(LastRow lastRow = LastRow::keepsCellWidth, QWidget *parent = nullptr);

    /// The grid takes ownership of the buttons; buttons of an earlier call that are not in
    /// the list are hidden and kept.
    void setButtons(const QList<QWidget *> &buttons, int columns, int gap);
    int rows() const;
    int count() const { return int(_buttons.size()); }

private:
    LastRow _lastRow;
    QList<QWidget *> _buttons;
    int _columns = 1;
};
