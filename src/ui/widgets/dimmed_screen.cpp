/*
 * Draws a black idle screen with a faint clock block that slides between nine fixed places. Two
 * timers run only while the widget is shown. One rewrites the time and date every ten seconds. The
 * other, once a minute, steps the place index and animates the block from where it is to the
 * top-left for the new index. A resize puts the block at the current place at once. A press
 * anywhere emits wakeRequested, because the block and all its labels let mouse events through.
 * Colours come from the palette and are applied again on theme changes.
 */
#include "ui/widgets/dimmed_screen.h"

#include "format/display_formats.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Builds a one-rule style sheet that sets the text colour to the given colour, with its alpha
// replaced by the given opacity written as a fraction from 0 to 1.
QString colorAt(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(opacity);
    return QStringLiteral("color: rgba(%1, %2, %3, %4);")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF());
}

} // namespace

const QList<QPointF> &DimmedScreen::positions()
{
    // Each entry is an alignment with x and y from -1 to 1. Index 0 is the centre, and the block
    // starts there because _position starts at 0.
    static const QList<QPointF> list{
        { 0.0, 0.0 },
        { -0.6, -0.5 },
        { 0.6, 0.4 },
        { -0.5, 0.5 },
        { 0.5, -0.5 },
        { 0.0, 0.6 },
        { -0.7, 0.0 },
        { 0.7, 0.0 },
        { 0.0, -0.6 },
    };
    return list;
}

DimmedScreen::DimmedScreen(QWidget *parent)
    : QWidget(parent)
    , _block(new QWidget(this))
    , _time(new QLabel(_block))
    , _date(new QLabel(_block))
    , _hint(new QLabel(QStringLiteral("Bildschirm berühren"), _block))
    , _offline(new QLabel(_block))
    , _slide(new QPropertyAnimation(_block, "pos", this))
{
    setObjectName(QStringLiteral("dimmedScreen"));
    _time->setObjectName(QStringLiteral("dimmedTime"));
    QFont timeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    timeFont.setPointSizeF(font().pointSizeF() * 6);
    timeFont.setWeight(QFont::Thin);
    _time->setFont(timeFont);
    _applyColors();
    _offline->setAccessibleName(QStringLiteral("Keine Verbindung zum Server"));
    _offline->setObjectName(QStringLiteral("dimmedOffline"));
    _offline->hide();
    auto *column = new QVBoxLayout(_block);
    // The labels and the block below all ignore the mouse, so a press on the clock still reaches
    // this widget and wakes it.
    for (QLabel *label : { _time, _date, _hint, _offline }) {
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    _block->setAttribute(Qt::WA_TransparentForMouseEvents);
    _slide->setDuration(2000);
    _slide->setEasingCurve(QEasingCurve::InOutQuad);

    _timeTimer.setInterval(10s);
    connect(&_timeTimer, &QTimer::timeout, this, &DimmedScreen::_refreshTime);
    _moveTimer.setInterval(60s);
    connect(&_moveTimer, &QTimer::timeout, this, &DimmedScreen::advancePosition);
    _refreshTime();
}

void DimmedScreen::setOffline(bool offline)
{
    _offline->setVisible(offline);
    _block->adjustSize();
}

void DimmedScreen::advancePosition()
{
    // Wraps from the last place back to the first: with nine places, index 8 is followed by 0.
    _position = (_position + 1) % int(positions().size());
    // Stopping first and starting from the block's current pos means a step during a running slide
    // continues from wherever the block is, without a jump.
    _slide->stop();
    _slide->setStartValue(_block->pos());
    _slide->setEndValue(_topLeftFor(_position));
    _slide->start();
}

void DimmedScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _applyColors();
    QWidget::changeEvent(event);
}

void DimmedScreen::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT wakeRequested();
    QWidget::mousePressEvent(event);
}

void DimmedScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void DimmedScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The block is sized first, because _topLeftFor measures the free space against the block's
    // current size.
    _block->adjustSize();
    _block->move(_topLeftFor(_position));
}

void DimmedScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Refreshing before the timers start means the clock is never up to ten seconds stale when the
    // screen appears.
    _refreshTime();
    _timeTimer.start();
    _moveTimer.start();
}

void DimmedScreen::hideEvent(QHideEvent *event)
{
    _timeTimer.stop();
    _moveTimer.stop();
    // The slide stops with the timers, so a hidden screen does no animation work.
    _slide->stop();
    QWidget::hideEvent(event);
}

void DimmedScreen::_applyColors()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    _time->setStyleSheet(colorAt(palette.textMuted(), 0.55));
    _date->setStyleSheet(colorAt(palette.textMuted(), 0.40));
    _hint->setStyleSheet(colorAt(palette.textMuted(), 0.30));
    QColor danger = palette.danger();
    danger.setAlphaF(0.55);
    _offline->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("cloud-off"), danger, QSize(40, 40), devicePixelRatioF()));
}

void DimmedScreen::_refreshTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    _time->setText(formatTime(now));
    _date->setText(formatWeekday(now));
    // A new time or date can change the block's width. The block is refitted here but not moved;
    // it keeps its top-left until the next step or resize.
    _block->adjustSize();
}

QPoint DimmedScreen::_topLeftFor(int index) const
{
    // Maps the alignment from -1..1 onto 0..free space. Example: an 800x480 screen and a 200x150
    // block give free space of 600x330. Alignment (0.6, 0.4) then gives (int(0.8*600),
    // int(0.7*330)) = (480, 231).
    const QPointF alignment = positions().at(index);
    const QSize free = size() - _block->size();
    return { int((alignment.x() + 1) / 2 * free.width()),
        int((alignment.y() + 1) / 2 * free.height()) };
}
