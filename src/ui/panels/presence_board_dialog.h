#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>

class EmployeeDirectory;
class LoadingMonitor;
class PresenceBoard;

/// The presence board on its own in a frame titled "Wer ist da?": the list scrolls by
/// dragging, a close icon and "Schließen" close it, and so does a tap outside. For screens
/// that have no panel frame of their own.
class PresenceBoardDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 900;

    /// Shows the board loading through `directory` until it is closed. The directory and the
    /// monitor must outlive the dialog.
    static QCoro::Task<void> show(
        QWidget *parent, EmployeeDirectory &directory, LoadingMonitor &loading);

    /// Takes over `board`.
    PresenceBoardDialog(QWidget *parent, PresenceBoard *board);

    PresenceBoard *board() const { return _board; }

private:
    PresenceBoard *_board;
};
