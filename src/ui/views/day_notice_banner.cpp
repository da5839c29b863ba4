/*
 * Shows today's notice as text in a tinted box with a calendar icon, both in the palette's warning
 * colour with a fill opacity of 0.12. changeEvent re-runs setNote with the current text on a style
 * or palette change, so the colours follow the theme.
 */
#include "ui/views/day_notice_banner.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

DayNoticeBanner::DayNoticeBanner(QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _text(new QLabel(this))
{
    setObjectName(QStringLiteral("dayNotice"));
    setFillOpacity(0.12);
    _text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    // The icon is top-aligned, so it stays beside the first line when the text wraps.
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addWidget(_text, 1);
}

void DayNoticeBanner::setNote(const QString &note)
{
    const QColor color = TerminalPalette::of(this).warning();
    setColor(color);
    _icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("calendar-check"), color, QSize(24, 24), devicePixelRatioF()));
    _text->setText(note);
}

QString DayNoticeBanner::note() const
{
    return _text->text();
}

void DayNoticeBanner::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        setNote(note());
    TintedBox::changeEvent(event);
}
