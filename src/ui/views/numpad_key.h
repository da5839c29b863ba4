#pragma once

#include "ui/theme/terminal_palette.h"

#include <QPushButton>
#include <QString>

/// One key of the numpad: a rounded face with either a text or an icon, sized by the key
/// height. It never takes the keyboard focus, so that a badge reader keeps typing into the
/// screen behind it.
class NumpadKey : public QPushButton
{
    Q_OBJECT

public:
    static NumpadKey *labelled(const QString &label, QWidget *parent = nullptr);
    static NumpadKey *withIcon(const QString &iconName, QWidget *parent = nullptr);

    void setKeyHeight(qreal height);
    /// The colour of the label or icon; `text` unless set.
    void setLabelRole(TerminalPalette::Role role);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NumpadKey(QString label, QString iconName, QWidget *parent);

    QString _label;
    QString _iconName;
    qreal _keyHeight = 64;
    TerminalPalette::Role _labelRole = TerminalPalette::Role::text;
};
