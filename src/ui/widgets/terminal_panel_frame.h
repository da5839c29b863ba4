#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QString>

class QWidget;

/// The frame the terminal screen opens the employee's panels in: a card of at most 900
/// logical pixels in the `surface` colour with the title in bold and a close icon above the
/// content and a filled "Schließen" at the bottom right. A tap outside closes it too.
class TerminalPanelFrame : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 900;

    /// Shows `content` (the frame takes it over) and completes once the frame is closed. A
    /// scrollable frame puts the content in a vertically scrolling area that follows a
    /// dragging finger; otherwise the content scrolls itself.
    static QCoro::Task<void> show(
        QWidget *parent, QWidget *content, bool scrollable, const QString &title);

    TerminalPanelFrame(QWidget *parent, QWidget *content, bool scrollable, const QString &title);

    /// Makes `area` scroll by dragging with a finger or the left mouse button.
    static void enableDragScrolling(QWidget *area);
};
