#include "ui/views/staff_number_display.h"

#include "ui/theme/terminal_palette.h"

#include <QEvent>
#include <QFontDatabase>

StaffNumberDisplay::StaffNumberDisplay(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("staffNumberDisplay"));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
}

QString StaffNumberDisplay::slots(const QString &digits)
{
    return digits.leftJustified(places, QLatin1Char('_'));
}

void StaffNumberDisplay::setDigits(const QString &digits, qreal digitSize)
{
    _digits = digits;
    _digitSize = digitSize;
    QFont digitFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digitFont.setPixelSize(qMax(8, int(digitSize)));
    digitFont.setLetterSpacing(QFont::AbsoluteSpacing, digitSize * 0.35);
    setFont(digitFont);
    const TerminalPalette palette = TerminalPalette::of(this);
    const QString all = slots(digits);
    const QString typed = all.left(digits.size());
    const QString rest = all.mid(digits.size());
    setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
                .arg(palette.text().name(), typed.toHtmlEscaped(), palette.textMuted().name(),
                    rest.toHtmlEscaped()));
    setAccessibleName(digits.isEmpty() ? QStringLiteral("Keine Ziffern eingegeben") : digits);
}

void StaffNumberDisplay::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    const bool newColors
        = event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange;
    if (newColors && _digitSize > 0)
        setDigits(_digits, _digitSize);
    QLabel::changeEvent(event);
}
