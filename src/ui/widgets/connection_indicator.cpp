/*
 * A round button that is visible only while the ConnectionMonitor reports offline, with its
 * opacity pulsed by a PulseAnimation. _refresh runs on each monitor change and on each new error
 * text. It switches the visibility and the pulse together and rewrites the tooltip and the
 * accessible name. paintEvent draws a circle and a cloud icon in the danger colour at the pulse's
 * current opacity.
 */
#include "ui/widgets/connection_indicator.h"

#include "services/connection_monitor.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/pulse_animation.h"
#include "ui/widgets/terminal_icon.h"

#include <QPainter>

using namespace std::chrono_literals;

ConnectionIndicator::ConnectionIndicator(ConnectionMonitor &monitor, QWidget *parent)
    : QAbstractButton(parent)
    , _monitor(monitor)
    , _pulse(new PulseAnimation(1100ms, this))
{
    setObjectName(QStringLiteral("connectionIndicator"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Each opacity step repaints the button.
    connect(_pulse, &PulseAnimation::opacityChanged, this, qOverload<>(&QWidget::update));
    connect(&_monitor, &ConnectionMonitor::changed, this, &ConnectionIndicator::_refresh);
    _refresh();
}

void ConnectionIndicator::setLastError(const QString &lastError)
{
    // Trimmed, so an error text of only spaces counts as empty and the default text is shown.
    _lastError = lastError.trimmed();
    _refresh();
}

void ConnectionIndicator::setPhone(bool phone)
{
    _phone = phone;
    // Tells the layout to ask again for the size hint, which is 34 pixels on a phone and 46
    // otherwise.
    updateGeometry();
}

bool ConnectionIndicator::isPulsing() const
{
    return _pulse->isRunning();
}

QSize ConnectionIndicator::sizeHint() const
{
    const int side = _phone ? 34 : 46;
    return { side, side };
}

void ConnectionIndicator::_refresh()
{
    const bool offline = _monitor.state() == ConnectionState::offline;
    setVisible(offline);
    if (!offline) {
        // Online, the button is hidden and the pulse is stopped, so no repaints run for nothing.
        _pulse->stop();
        return;
    }
    _pulse->start();
    // Keeps the tooltip up for eight seconds.
    setToolTipDuration(8000);
    if (_lastError.isEmpty()) {
        setToolTip(QStringLiteral("Keine Verbindung zum Server — antippen für Hinweise"));
        setAccessibleName(QStringLiteral("Keine Verbindung zum Server. Antippen für Hinweise."));
    } else {
        setToolTip(QStringLiteral("%1\n\nAntippen für Hinweise").arg(_lastError));
        setAccessibleName(QStringLiteral("%1. Antippen für Hinweise.").arg(_lastError));
    }
}

void ConnectionIndicator::paintEvent(QPaintEvent *)
{
    const QColor danger = TerminalPalette::of(this).danger();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_pulse->opacity());
    // The largest centred square, less one pixel: a 46×46 button gives a circle of side 45.
    const qreal side = qMin(width(), height()) - 1;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    QColor fill = danger;
    // The inside is the danger colour at 16 percent alpha, with a full-colour outline 1.5 pixels
    // wide.
    fill.setAlphaF(0.16);
    painter.setPen(QPen(danger, 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    // The icon is 55 percent of the circle: 45 gives 24.75, truncated to 24.
    const int iconSide = int(side * 0.55);
    const QPixmap icon = TerminalIcon::pixmap(
        QStringLiteral("cloud-off"), danger, QSize(iconSide, iconSide), devicePixelRatioF());
    painter.drawPixmap(
        QPointF(circle.center().x() - iconSide / 2.0, circle.center().y() - iconSide / 2.0), icon);
}
