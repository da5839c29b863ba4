#pragma once

#include <QList>
#include <QWidget>

/// Buttons row by row in cells of equal width; the last row is filled up with empty cells
/// so that its buttons keep the width of the others.
class ButtonGrid : public QWidget
{
    Q_OBJECT

public:
    explicit ButtonGrid(QWidget *parent = nullptr);

    /// The grid takes ownership of the buttons.
    void setButtons(const QList<QWidget *> &buttons, int columns, int gap);
    int rows() const;
    int count() const { return int(_buttons.size()); }

private:
    QList<QWidget *> _buttons;
    int _columns = 1;
};
