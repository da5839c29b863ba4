#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>

/// A question before an action that cannot be undone: a title, what happens, "Abbrechen"
/// and the action's own button. A tap outside answers like "Abbrechen".
class ConfirmDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 460;

    /// True only for the action's button.
    static QCoro::Task<bool> ask(
        QWidget *parent, const QString &title, const QString &text, const QString &action);

    ConfirmDialog(
        QWidget *parent, const QString &title, const QString &text, const QString &action);
};
