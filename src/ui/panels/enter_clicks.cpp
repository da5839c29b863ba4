/*
 * An event filter, parented to its button, turns Return and Enter key presses into a click.
 */
#include "ui/panels/enter_clicks.h"

#include <QAbstractButton>
#include <QKeyEvent>

void EnterClicks::install(QAbstractButton *button)
{
    button->installEventFilter(new EnterClicks(button));
}

bool EnterClicks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return QObject::eventFilter(watched, event);
    if (button->isEnabled())
        button->click();
    // The key is consumed even on a disabled button, so Enter never reaches other handlers.
    return true;
}
