/*
 * Shows a warning strip for bookings that were never ended. setPairs stores the list, hides the
 * strip when the list is empty, and fills the title and the line from the static helpers, which
 * need no widget. The "Nachtragen" button emits correctRequested with the first stored pair. All
 * colours derive from the palette's warning colour and are applied again on every style or palette
 * change.
 */
#include "ui/views/open_punch_notice.h"

#include "format/display_formats.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OpenPunchNotice::OpenPunchNotice(QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _title(new QLabel(this))
    , _line(new QLabel(this))
    , _correct(OverlayDialog::actionButton(QStringLiteral("Nachtragen"),
          QStringLiteral("openPunchNoticeCorrect"), QStringLiteral("filled")))
{
    setObjectName(QStringLiteral("openPunchNotice"));
    // A light tint of the colour that _applyColors sets on the box.
    setFillOpacity(0.12);
    _title->setObjectName(QStringLiteral("openPunchNoticeTitle"));
    _line->setObjectName(QStringLiteral("openPunchNoticeLine"));
    _line->setWordWrap(true);
    _correct->setMinimumHeight(44);
    QFont bold = _title->font();
    bold.setBold(true);
    _title->setFont(bold);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_line);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(_correct, 0, Qt::AlignVCenter);
    connect(_correct, &QPushButton::clicked, this, [this] {
        // A click with no stored pairs emits nothing.
        if (!_pairs.isEmpty())
            Q_EMIT correctRequested(_pairs.first());
    });
    _applyColors();
}

QString OpenPunchNotice::title(const QList<WorktimestampPair> &pairs)
{
    // One pair names what is missing: a break pair gets "Pausenende fehlt", and every other mode
    // gets "Ausstempeln fehlt". Any other count, zero included, gives the number, e.g. "3
    // unvollständige Buchungen".
    if (pairs.size() == 1) {
        return pairs.first().stampMode() == StampMode::breakTime
            ? QStringLiteral("Pausenende fehlt")
            : QStringLiteral("Ausstempeln fehlt");
    }
    return QStringLiteral("%1 unvollständige Buchungen").arg(pairs.size());
}

QString OpenPunchNotice::firstPairLine(const WorktimestampPair &pair)
{
    // Without an item date there is no weekday to format, so a generic sentence is used instead.
    if (!pair.itemDate()) {
        return QStringLiteral("Eine Buchung wurde nie beendet.");
    }
    const QString what = pair.stampMode() == StampMode::breakTime
        ? QStringLiteral("Pause ab")
        : QStringLiteral("eingestempelt um");
    // A missing start time shows as "?", as in "…, Pause ab ? Uhr".
    const QString from = pair.fromTime() ? formatTime(*pair.fromTime()) : QStringLiteral("?");
    return QStringLiteral("%1, %2 %3 Uhr").arg(formatWeekday(*pair.itemDate()), what, from);
}

void OpenPunchNotice::setPairs(const QList<WorktimestampPair> &pairs, bool correcting)
{
    _pairs = pairs;
    // An empty list only hides the strip; the old texts stay until the next non-empty list
    // replaces them.
    setVisible(!pairs.isEmpty());
    if (pairs.isEmpty())
        return;
    _title->setText(title(pairs));
    _line->setText(firstPairLine(pairs.first()));
    // Runs only for a non-empty list, so the busy state of the button is left as it was while the
    // strip is hidden.
    OverlayDialog::setBusy(_correct, correcting);
}

void OpenPunchNotice::_applyColors()
{
    const QColor warning = TerminalPalette::of(this).warning();
    setColor(warning);
    _icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("clock-alert"), warning, QSize(28, 28), devicePixelRatioF()));
    // The title and the button carry the colour in style sheets, and the icon is a pixmap painted
    // in it, so none of them follows a new palette by itself.
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(warning.name()));
    _correct->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: none;")
                                .arg(warning.name(), onColor(warning).name()));
}

void OpenPunchNotice::changeEvent(QEvent *event)
{
    // Needed because the colours are baked into style sheets and a pixmap.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _applyColors();
    TintedBox::changeEvent(event);
}
