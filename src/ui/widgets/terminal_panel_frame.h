#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QScrollArea;
class QWidget;

/// The frame the terminal screen opens the employee's panels in: a card of at most 900
/// logical pixels in the `surface` colour with the title in bold and a close icon above the
/// content and a filled "Schließen" at the bottom right. A tap outside closes it too.
class TerminalPanelFrame : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 900;

    /// Builds the content in the place it is shown: under `contentParent`.
    using Build = std::function<QWidget *(QWidget *contentParent)>;

    /// Shows the content that `build` makes and completes once the frame is closed. A
    /// scrollable frame puts the content in a vertically scrolling area that follows a
    /// dragging finger; otherwise the content scrolls itself.
    static QCoro::Task<void> show(QWidget *parent, bool scrollable, QString title, Build build);

    TerminalPanelFrame(QWidget *parent, bool scrollable, const QString &title);

    /// The parent to build the content under. Content made elsewhere would be styled again
    /// when it moves in, which costs a panel of many rows as much as building it.
    QWidget *contentParent() const;
    /// Places `content`, made under `contentParent()`, between the title and the actions;
    /// once.
    void setContent(QWidget *content);

    /// Makes `area` scroll by dragging with a finger or the left mouse button.
    static void enableDragScrolling(QWidget *area);

private:
    QScrollArea *_area = nullptr;
};
