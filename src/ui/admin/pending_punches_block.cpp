/*
 * Shows the punches waiting in the PunchQueue on the settings page and lets the administrator send
 * or discard them. The constructor builds a heading, a box framed in the palette's warning colour
 * that holds the count, an explanation and the list, and two buttons. It then ties the queue's
 * changed signal to _refresh and calls _refresh once, so the block matches the queue from the
 * start. _refresh hides the whole block while nothing waits. The button handlers are coroutines,
 * and each checks through a QPointer that the block still exists after it resumes.
 */
#include "ui/admin/pending_punches_block.h"

#include "services/pending_punch.h"
#include "services/punch_queue.h"
#include "ui/admin/confirm_dialog.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/palette_follower.h"
#include "util/detached_task.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PendingPunchesBlock::PendingPunchesBlock(PunchQueue &queue, QWidget *parent)
    : QWidget(parent)
    , _queue(queue)
    , _count(new QLabel)
    , _list(new QLabel)
    , _sendButton(OverlayDialog::actionButton(
          QStringLiteral("Jetzt senden"), QStringLiteral("pendingSend"), QStringLiteral("filled")))
    , _discardButton(OverlayDialog::actionButton(
          QStringLiteral("Verwerfen"), QStringLiteral("pendingDiscard")))
{
    setObjectName(QStringLiteral("pendingPunches"));
    auto *heading = new QLabel(QStringLiteral("Wartende Buchungen"));
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("pendingBox"));
    // The stylesheet is built from the palette handed to this lambda, so the frame's border takes
    // that palette's warning colour.
    PaletteFollower::follow(box, [box](const TerminalPalette &palette) {
        box->setStyleSheet(QStringLiteral("QFrame#pendingBox { border: 1px solid %1; "
                                          "border-radius: 8px; }")
                               .arg(palette.warning().name()));
    });
    _count->setObjectName(QStringLiteral("pendingCount"));
    _count->setFont(font);
    _count->setWordWrap(true);
    auto *explanation = new QLabel(
        QStringLiteral("Sie wurden mit ihrer ursprünglichen Uhrzeit gespeichert und gehen "
                       "automatisch raus, sobald der Server wieder antwortet."));
    explanation->setWordWrap(true);
    _list->setObjectName(QStringLiteral("pendingList"));
    _list->setWordWrap(true);
    // The lines can be selected with the mouse, so they can be copied.
    _list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->addWidget(_count);
    boxColumn->addWidget(explanation);
    boxColumn->addWidget(_list);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_sendButton);
    buttons->addWidget(_discardButton);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(heading);
    column->addWidget(box);
    column->addLayout(buttons);

    // The clicks start the coroutines through DetachedTask::run, so the slot returns without
    // waiting for the flush or the dialog.
    connect(_sendButton, &QPushButton::clicked, this, [this] { DetachedTask::run(_send()); });
    connect(_discardButton, &QPushButton::clicked, this, [this] { DetachedTask::run(_discard()); });
    connect(&_queue, &PunchQueue::changed, this, &PendingPunchesBlock::_refresh);
    // This first call hides or fills the block before the queue sends any signal.
    _refresh();
}

void PendingPunchesBlock::_refresh()
{
    const qsizetype count = _queue.count();
    // On zero the method returns before touching the labels. Their old texts stay, but they are
    // hidden along with the block.
    setVisible(count > 0);
    if (count == 0) {
        return;
    }
    _count->setText(
        QStringLiteral("%1 Buchung(en) konnten noch nicht gesendet werden.").arg(count));
    QStringList lines;
    // Each entry becomes one line of the form "action · stamptime · employee". The action text
    // comes from pendingActionLabel.
    for (const PendingPunch &punch : _queue.pending()) {
        lines.append(
            QStringLiteral("%1 · %2 · %3")
                .arg(pendingActionLabel(punch.action()), punch.stamptime(), punch.employee()));
    }
    _list->setText(lines.join(QLatin1Char('\n')));
    // The list hides itself when pending() yields no entries, even though count() was positive.
    _list->setVisible(!lines.isEmpty());
    // Send stays disabled while the queue reports flushing, so this button cannot start a second
    // flush.
    _sendButton->setEnabled(!_queue.flushing());
}

QCoro::Task<void> PendingPunchesBlock::_send()
{
    QPointer<PendingPunchesBlock> self(this);
    // The button is disabled before the flush starts. _refresh enables it again afterwards,
    // depending on flushing().
    _sendButton->setEnabled(false);
    co_await _queue.flush();
    // The block may be destroyed while the flush runs, so it is refreshed only if the pointer
    // still holds it.
    if (self) {
        _refresh();
    }
}

QCoro::Task<void> PendingPunchesBlock::_discard()
{
    QPointer<PendingPunchesBlock> self(this);
    // The count is read before the dialog opens, so the question names the number at the moment of
    // the click. discardAll clears whatever waits when the answer comes.
    const qsizetype count = _queue.count();
    const bool confirmed
        = co_await ConfirmDialog::ask(this, QStringLiteral("Wartende Buchungen verwerfen?"),
            QStringLiteral("%1 Buchung(en) gehen dabei verloren und müssen von Hand nachgetragen "
                           "werden.")
                .arg(count),
            QStringLiteral("Verwerfen"));
    // Nothing is discarded when the block was destroyed during the question or the answer was no.
    if (!self || !confirmed) {
        co_return;
    }
    _queue.discardAll();
    // This direct refresh hides the block at once, without relying on the queue's signal.
    _refresh();
}
