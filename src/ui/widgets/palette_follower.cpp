/*
 * Keeps a function in step with a widget's terminal palette: a follower, child and event filter of
 * the widget, applies it on creation and again only when a palette or style change brings
 * different colours.
 */
#include "ui/widgets/palette_follower.h"

#include <QEvent>
#include <QWidget>

void PaletteFollower::follow(QWidget *widget, Apply apply)
{
    widget->installEventFilter(new PaletteFollower(widget, std::move(apply)));
}

PaletteFollower::PaletteFollower(QWidget *widget, Apply apply)
    : QObject(widget)
    , _widget(widget)
    , _apply(std::move(apply))
    , _applied(TerminalPalette::of(widget))
{
    _apply(_applied);
}

bool PaletteFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Unchanged colours are left alone, so that a style sheet set by `_apply` ends here.
        const TerminalPalette current = TerminalPalette::of(_widget);
        if (current != _applied) {
            _applied = current;
            _apply(current);
        }
    }
    // The event always passes on to the widget; the follower only watches it.
    return QObject::eventFilter(watched, event);
}
