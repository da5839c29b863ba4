/*
 * Draws a countdown ring with the whole remaining seconds written in its centre. setTimes stores
 * the remaining and full durations, updates the spoken name and repaints. seconds and fraction
 * derive the number and the arc share from those durations, each clamped to its range. Within the
 * last ten seconds the arc and the digits switch to the danger colour.
 */
#include "ui/widgets/logout_timer.h"

#include "ui/theme/terminal_palette.h"

#include <QFontDatabase>
#include <QPainter>

LogoutTimer::LogoutTimer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("logoutTimer"));
    setFixedSize(48, 48);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LogoutTimer::setTimes(std::chrono::milliseconds remaining, std::chrono::milliseconds full)
{
    _remaining = remaining;
    _full = full;
    setAccessibleName(QStringLiteral("Automatische Abmeldung in %1 Sekunden").arg(seconds()));
    update();
}

int LogoutTimer::seconds() const
{
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const qint64 whole = duration_cast<std::chrono::seconds>(_remaining).count();
    const qint64 full = duration_cast<std::chrono::seconds>(_full).count();
    // Example: 12 800 ms remaining of 30 000 ms gives 12. A negative remaining time gives 0, and
    // more than the full time gives the full count of seconds.
    return int(qBound<qint64>(0, whole, qMax<qint64>(0, full)));
}

qreal LogoutTimer::fraction() const
{
    // A full time under 1 ms gives an empty ring and avoids dividing by zero.
    if (_full.count() < 1) {
        return 0;
    }
    return qBound(0.0, qreal(_remaining.count()) / qreal(_full.count()), 1.0);
}

void LogoutTimer::paintEvent(QPaintEvent *)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    const QColor color = isUrgent() ? palette.danger() : palette.textMuted();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.setPen(QPen(palette.surfaceHigh(), 4));
    painter.drawEllipse(ring);
    painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. The arc starts at twelve o'clock (90°), and a
    // negative span runs clockwise. A fraction of 0.5 gives a span of -2880, which is half the
    // ring.
    painter.drawArc(ring, 90 * 16, int(-fraction() * 360 * 16));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setWeight(QFont::DemiBold);
    digits.setPixelSize(16);
    painter.setFont(digits);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(seconds()));
}
