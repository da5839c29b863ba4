#include "ui/views/staff_number_display.h"

#include "ui/theme/terminal_palette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

StaffNumberDisplay::StaffNumberDisplay(QWidget *parent)
    : QWidget(parent)
    , _digitFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    setObjectName(QStringLiteral("staffNumberDisplay"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Keine Ziffern eingegeben"));
}

QString StaffNumberDisplay::slots(const QString &digits)
{
    return digits.leftJustified(places, QLatin1Char('_'));
}

void StaffNumberDisplay::setDigits(const QString &digits, qreal digitSize)
{
    if (digits == _digits && digitSize == _digitSize) {
        return;
    }
    _digits = digits;
    // The font is measured first when it is drawn, so that only the size of the final layout
    // ever loads a font.
    if (digitSize != _digitSize) {
        _digitSize = digitSize;
        _digitFont.setPixelSize(qMax(8, int(digitSize)));
        _digitFont.setLetterSpacing(QFont::AbsoluteSpacing, digitSize * 0.35);
        updateGeometry();
    }
    setAccessibleName(digits.isEmpty() ? QStringLiteral("Keine Ziffern eingegeben") : digits);
    update();
}

// The box around the display sets its size; the hint only keeps the digits' height.
QSize StaffNumberDisplay::sizeHint() const
{
    const int height = qMax(8, int(_digitSize * 1.25));
    return { int(places * _digitSize), height };
}

QSize StaffNumberDisplay::minimumSizeHint() const
{
    return { 0, qMax(8, int(_digitSize * 1.25)) };
}

void StaffNumberDisplay::paintEvent(QPaintEvent *)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    const QString all = slots(_digits);
    const QString typed = all.left(_digits.size());
    QPainter painter(this);
    painter.setFont(_digitFont);
    const QFontMetricsF metrics(_digitFont);
    // Centred as one line of text, the typed part first.
    const QRectF line(QPointF((width() - metrics.horizontalAdvance(all)) / 2.0,
                          (height() - metrics.height()) / 2.0),
        QSizeF(metrics.horizontalAdvance(all), metrics.height()));
    painter.setPen(palette.text());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, typed);
    painter.setPen(palette.textMuted());
    painter.drawText(line.adjusted(metrics.horizontalAdvance(typed), 0, 0, 0),
        Qt::AlignLeft | Qt::AlignVCenter, all.mid(typed.size()));
}
