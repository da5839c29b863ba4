#pragma once

#include <QColor>
#include <QLabel>

/// A plain-text label drawn in a colour of its own. The colour is not given by a style sheet
/// of the label's own: such a sheet makes each label a style of its own, and a panel of many
/// labels then spends most of its build in style set-up.
class InkLabel : public QLabel
{
    Q_OBJECT

public:
    InkLabel(const QString &text, const QColor &ink, QWidget *parent = nullptr);

    void setInk(const QColor &ink);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _ink;
};
