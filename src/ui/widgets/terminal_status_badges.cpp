/*
 * Shows up to two badges in a row, one for bookings waiting in the queue and one for a deviating
 * device clock, and hides itself while there are none. setState stores its inputs and rebuilds
 * only when they differ from the last built state. A theme change schedules a rebuild, so that the
 * badges pick up the new colours.
 */
#include "ui/widgets/terminal_status_badges.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/status_badge.h"

#include <QEvent>
#include <QHBoxLayout>

TerminalStatusBadges::TerminalStatusBadges(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusBadges"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _rebuild();
}

void TerminalStatusBadges::setState(
    qsizetype queueLength, std::optional<std::chrono::milliseconds> clockOffset, bool phone)
{
    // Equal values skip the rebuild. The constructor has already built the empty state, so a first
    // call with no queue, no offset and no phone does nothing.
    if (_built && queueLength == _queueLength && clockOffset == _clockOffset && phone == _phone) {
        return;
    }
    _queueLength = queueLength;
    _clockOffset = clockOffset;
    _phone = phone;
    _rebuild();
}

void TerminalStatusBadges::_rebuild()
{
    _built = true;
    auto *row = layout();
    // Every old badge is deleted along with its layout item before the new ones are added.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const TerminalPalette palette = TerminalPalette::of(this);
    if (_queueLength > 0) {
        auto *queue
            = new StatusBadge(QStringLiteral("queue-clock"), palette.warning(), _phone, this);
        queue->setObjectName(QStringLiteral("queueBadge"));
        queue->setLabel(QString::number(_queueLength));
        queue->setToolTip(QStringLiteral("%1 Buchung(en) warten auf den Server").arg(_queueLength));
        row->addWidget(queue);
    }
    if (_clockOffset) {
        // The offset is cut to whole minutes and its sign dropped, so -150000 ms gives 2.
        const qint64 minutes
            = qAbs(std::chrono::duration_cast<std::chrono::minutes>(*_clockOffset).count());
        auto *clock = new StatusBadge(QStringLiteral("timer"), palette.danger(), _phone, this);
        clock->setObjectName(QStringLiteral("clockBadge"));
        clock->setToolTip(QStringLiteral("Die Uhr dieses Geräts weicht um %1 Minuten von der "
                                         "Serverzeit ab. Buchungen erhalten dadurch falsche "
                                         "Zeiten.")
                              .arg(minutes));
        row->addWidget(clock);
    }
    setVisible(row->count() > 0);
}

void TerminalStatusBadges::changeEvent(QEvent *event)
{
    // A new theme: the badges take their colour when they are made. They are made again
    // after the change has reached every widget, as the change runs over a list of them.
    const bool newColors
        = event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange;
    if (newColors && _built)
        QMetaObject::invokeMethod(this, &TerminalStatusBadges::_rebuild, Qt::QueuedConnection);
    QWidget::changeEvent(event);
}
