/*
 * Paints a tappable field: a rounded box with an icon, a small label and a bold value below it.
 * `setValue` changes only the value and repaints; the label and icon are fixed at construction.
 * Size hints and painting share the same padding, icon size and fonts, so what is measured is what
 * is drawn.
 */
#include "ui/panels/tap_field.h"

#include "ui/panels/enter_clicks.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kIconSize = 22;
constexpr int kPadding = 12;

QFont labelFont(QFont font)
{
    font.setPixelSize(12);
    return font;
}

QFont valueFont(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

TapField::TapField(
    const QString &label, const QString &iconName, const QString &objectName, QWidget *parent)
    : QAbstractButton(parent)
    , _label(label)
    , _iconName(iconName)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Enter on the focused field clicks it, through EnterClicks.
    EnterClicks::install(this);
}

void TapField::setValue(const QString &value)
{
    _value = value;
    setText(value);
    setAccessibleDescription(value);
    update();
}

QSize TapField::sizeHint() const
{
    // Width is three paddings, the icon and the wider text: label 60 px and value 90 px give 36 +
    // 22 + 90 = 148.
    const int textWidth = std::max(QFontMetrics(labelFont(font())).horizontalAdvance(_label),
        QFontMetrics(valueFont(font())).horizontalAdvance(_value));
    const int height = std::max(minimumHeight,
        QFontMetrics(labelFont(font())).height() + QFontMetrics(valueFont(font())).height()
            + 2 * kPadding);
    return { kPadding * 3 + kIconSize + textWidth, height };
}

QSize TapField::minimumSizeHint() const
{
    // Leaves only 40 px for the text; longer text is elided when painted.
    return { kPadding * 3 + kIconSize + 40, sizeHint().height() };
}

void TapField::paintEvent(QPaintEvent *)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Inset by 1 px so the 2 px focus pen is not clipped at the edges.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(box, 8, 8);
    // Filled only while pressed; otherwise only the outline is drawn.
    if (isDown())
        painter.fillPath(outline, palette.surfaceHigh());
    const bool focused = hasFocus();
    painter.setPen(QPen(focused ? palette.accent() : palette.outline(), focused ? 2 : 1));
    painter.drawPath(outline);

    const QRect iconArea(kPadding, (height() - kIconSize) / 2, kIconSize, kIconSize);
    painter.drawPixmap(iconArea,
        TerminalIcon::pixmap(_iconName, palette.textMuted(), iconArea.size(), devicePixelRatioF()));

    const int left = iconArea.right() + kPadding;
    // Clamped at 0 when the field is narrower than the icon and paddings.
    const int width = std::max(0, this->width() - left - kPadding);
    const QFont small = labelFont(font());
    const QFont strong = valueFont(font());
    const QFontMetrics smallMetrics(small);
    const QFontMetrics strongMetrics(strong);
    // Label and value are stacked and the pair is centred vertically.
    const int top = (height() - smallMetrics.height() - strongMetrics.height()) / 2;

    painter.setFont(small);
    painter.setPen(palette.textMuted());
    painter.drawText(QRect(left, top, width, smallMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(_label, Qt::ElideRight, width));
    painter.setFont(strong);
    // The value is muted when the field is disabled; the label is muted always.
    painter.setPen(isEnabled() ? palette.text() : palette.textMuted());
    painter.drawText(QRect(left, top + smallMetrics.height(), width, strongMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, strongMetrics.elidedText(_value, Qt::ElideRight, width));
}
