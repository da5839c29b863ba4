#pragma once

#include "ui/theme/terminal_palette.h"

#include <QObject>

#include <functional>

class QWidget;

/// Runs a function with a widget's terminal palette now and again whenever that palette
/// changes, for what is drawn in fixed colours: icons and small style sheets. A theme that
/// reaches the widget later, such as one previewed on its page, reaches these too.
class PaletteFollower : public QObject
{
    Q_OBJECT

public:
    using Apply = std::function<void(const TerminalPalette &)>;

    /// The follower lives as long as the widget.
    static void follow(QWidget *widget, Apply apply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaletteFollower(QWidget *widget, Apply apply);

    QWidget *_widget;
    Apply _apply;
    TerminalPalette _applied;
};
