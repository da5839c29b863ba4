/*
 * Shows a presence board in an overlay dialog until it is closed. `show` builds the board through
 * the presenter, so loading starts as the board is made, and then awaits `run`. The close icon and
 * "Schließen" both reject the dialog.
 */
#include "ui/panels/presence_board_dialog.h"

#include "ui/panels/panel_parts.h"
#include "ui/panels/presence_board.h"
#include "ui/panels/presence_board_presenter.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

QCoro::Task<void> PresenceBoardDialog::show(
    QWidget *parent, EmployeeDirectory &directory, LoadingMonitor &loading)
{
    auto *dialog
        = new PresenceBoardDialog(parent, PresenceBoardPresenter::createBoard(directory, loading));
    co_await dialog->run();
}

PresenceBoardDialog::PresenceBoardDialog(QWidget *parent, PresenceBoard *board)
    : OverlayDialog(parent, maximumWidth, true)
    , _board(board)
{
    setObjectName(QStringLiteral("presenceBoardDialog"));
    const TerminalPalette palette = TerminalPalette::of(parent);

    QToolButton *close = PanelParts::iconButton(QStringLiteral("presenceBoardCloseIcon"),
        QStringLiteral("close"), palette.text(), QStringLiteral("Schließen"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(
        heading(QStringLiteral("Wer ist da?"), QStringLiteral("presenceBoardTitle")), 1);
    titleRow->addWidget(close);

    // The board goes into a drag-scroll area: the board does not scroll itself, so the dialog's
    // frame must.
    QScrollArea *scroll = PanelParts::dragScrollArea(QStringLiteral("presenceBoardScroll"), board);
    scroll->setMinimumHeight(320);

    QPushButton *done = PanelParts::button(QStringLiteral("Schließen"),
        QStringLiteral("presenceBoardClose"), QStringLiteral("filled"));
    connect(done, &QPushButton::clicked, this, &QDialog::reject);

    QVBoxLayout *content = cardLayout();
    content->addLayout(titleRow);
    content->addWidget(scroll, 1);
    content->addLayout(PanelParts::actionRow({ done }));
    // Focus handed to the dialog lands on "Schließen".
    setFocusProxy(done);
    done->setFocus();
}
