/*
 * Paints a custom touch button: a rounded face filled with the face colour while active (enabled
 * or busy), otherwise with surfaceHigh. The face darkens while pressed and gets a 3 px accent ring
 * when focused. Icon, bold label and optional subtitle are stacked and centred vertically, with
 * sizes scaled from the widget height and clamped. setBusy runs a 50 ms timer that turns a 270°
 * arc in place of the icon. The accessible name joins the label and subtitle.
 */
#include "ui/views/action_button.h"

#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QPainter>
#include <QTimerEvent>

ActionButton::ActionButton(const QString &label, const QString &iconName, QWidget *parent)
    : QAbstractButton(parent)
    , _iconName(iconName)
{
    setText(label);
    // The screen keeps the keyboard for the badge reader; Tab still reaches the buttons.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _refreshAccessibleName();
}

void ActionButton::setFaceColor(const QColor &color)
{
    _faceColor = color;
    update();
}

void ActionButton::setSubtitle(const QString &subtitle)
{
    _subtitle = subtitle;
    _refreshAccessibleName();
    update();
}

void ActionButton::setBusy(bool busy)
{
    if (busy == _busy) {
        return;
    }
    _busy = busy;
    if (busy) {
        // Each 50 ms tick advances the arc by 20°, so one full turn is 18 ticks, or 900 ms.
        _spinnerTimer = startTimer(50);
    } else if (_spinnerTimer != 0) {
        // A zero id means no timer is running, so a timer is killed at most once.
        killTimer(_spinnerTimer);
        _spinnerTimer = 0;
    }
    update();
}

void ActionButton::setButtonHeight(qreal height)
{
    _height = height;
    // The stored height stays unscaled for sizeHint. On a phone 132 becomes 81.84, truncated to 81
    // px.
    setFixedHeight(int(ScreenMetrics::isPhone(this) ? height * 0.62 : height));
}

QSize ActionButton::sizeHint() const
{
    return { 160, int(_height) };
}

QSize ActionButton::minimumSizeHint() const
{
    return { 80, 40 };
}

QColor ActionButton::_contentColor() const
{
    const TerminalPalette palette = TerminalPalette::of(this);
    // Busy counts as active, so a button disabled while busy keeps its face and content colours.
    if (!_isActive()) {
        return palette.textMuted();
    }
    if (!_faceColor.isValid()) {
        return palette.text();
    }
    // On a coloured face, onColor picks the content colour that goes with that face.
    return onColor(_faceColor);
}

void ActionButton::paintEvent(QPaintEvent *)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by one pixel keeps the antialiased rounded edge inside the widget.
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = _isActive() && _faceColor.isValid() ? _faceColor : palette.surfaceHigh();
    if (isDown()) {
        fill = fill.darker(115);
    }
    painter.setPen(hasFocus() ? QPen(palette.accent(), 3) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 16, 16);

    const QColor content = _contentColor();
    const qreal h = height();
    // At 132 px the icon is 39 px, the label 22 px and the subtitle 14 px. At 81 px they are 24,
    // 13 and 10; the subtitle hits its 10 px minimum.
    const int iconSide = int(qBound(18.0, h * 0.3, 48.0));
    QFont labelFont = font();
    labelFont.setBold(true);
    labelFont.setPixelSize(int(qBound(13.0, h * 0.17, 26.0)));
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(int(qBound(10.0, h * 0.11, 16.0)));
    const int labelHeight = QFontMetrics(labelFont).height();
    const int subtitleHeight = _subtitle.isEmpty() ? 0 : QFontMetrics(subtitleFont).height();
    const int total = iconSide + 6 + labelHeight + subtitleHeight;
    // When the stack is taller than the button, y goes negative and the top is clipped.
    int y = int((h - total) / 2);

    const QRect iconRect((width() - iconSide) / 2, y, iconSide, iconSide);
    if (_busy) {
        painter.setPen(QPen(content, 3, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree, counter-clockwise. The negated start therefore
        // turns the 270° arc clockwise as the angle grows.
        painter.drawArc(iconRect.adjusted(3, 3, -3, -3), -_spinnerAngle * 16, 270 * 16);
    } else {
        painter.drawPixmap(iconRect.topLeft(),
            TerminalIcon::pixmap(_iconName, content, iconRect.size(), devicePixelRatioF()));
    }
    y += iconSide + 6;
    painter.setPen(content);
    painter.setFont(labelFont);
    const QFontMetrics labelMetrics(labelFont);
    painter.drawText(QRect(4, y, width() - 8, labelHeight), Qt::AlignCenter,
        labelMetrics.elidedText(text(), Qt::ElideRight, width() - 8));
    y += labelHeight;
    if (!_subtitle.isEmpty()) {
        QColor faded = content;
        // The subtitle uses 85 % of the content colour's own alpha, so a translucent content
        // colour stays proportionally fainter.
        faded.setAlphaF(content.alphaF() * 0.85);
        painter.setPen(faded);
        painter.setFont(subtitleFont);
        painter.drawText(QRect(4, y, width() - 8, subtitleHeight), Qt::AlignCenter,
            QFontMetrics(subtitleFont).elidedText(_subtitle, Qt::ElideRight, width() - 8));
    }
}

void ActionButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == _spinnerTimer) {
        _spinnerAngle = (_spinnerAngle + 20) % 360;
        update();
        return;
    }
    // Timers other than the spinner go to the base class.
    QAbstractButton::timerEvent(event);
}

void ActionButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Face and content colours depend on isEnabled, so enabling or disabling the button needs
        // a repaint.
        update();
    }
    QAbstractButton::changeEvent(event);
}

void ActionButton::_refreshAccessibleName()
{
    // For example, "Kommen, seit 8:00" is read out as the label followed by the subtitle.
    setAccessibleName(
        _subtitle.isEmpty() ? text() : QStringLiteral("%1, %2").arg(text(), _subtitle));
}
