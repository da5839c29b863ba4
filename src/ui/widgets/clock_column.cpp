/*
 * Shows the time above the date, right-aligned. A held left button becomes longPressed through a
 * single-shot timer that a press starts and any release stops. setTime formats both lines, shorter
 * on a phone.
 */
#include "ui/widgets/clock_column.h"

#include "format/display_formats.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ClockColumn::ClockColumn(QWidget *parent)
    : QWidget(parent)
    , _time(new QLabel(this))
    , _date(new QLabel(this))
{
    setObjectName(QStringLiteral("headerClock"));
    _time->setObjectName(QStringLiteral("headerTime"));
    _date->setObjectName(QStringLiteral("headerDate"));
    _date->setProperty("muted", true);
    _time->setAlignment(Qt::AlignRight);
    _date->setAlignment(Qt::AlignRight);
    QFont timeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The time font is 2.6 times the label's default point size.
    timeFont.setPointSizeF(_time->font().pointSizeF() * 2.6);
    timeFont.setWeight(QFont::Light);
    _time->setFont(timeFont);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_time);
    column->addWidget(_date);

    _pressTimer.setSingleShot(true);
    _pressTimer.setInterval(longPressTime);
    connect(&_pressTimer, &QTimer::timeout, this, &ClockColumn::longPressed);
}

void ClockColumn::setTime(const QDateTime &time, bool phone)
{
    // A phone shows formatTime alone. Other screens append the seconds as two digits, so second 7
    // gives ":07".
    _time->setText(phone
            ? formatTime(time)
            : QStringLiteral("%1:%2").arg(formatTime(time),
                QStringLiteral("%1").arg(time.time().second(), 2, 10, QLatin1Char('0'))));
    _date->setText(phone ? formatDate(time) : formatWeekday(time));
}

void ClockColumn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Only the left button starts the timer. Holding it for 700 ms lets the timer fire
        // longPressed while the button is still down.
        _pressTimer.start();
    }
    QWidget::mousePressEvent(event);
}

void ClockColumn::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release stops the timer, so a shorter tap never fires.
    _pressTimer.stop();
    QWidget::mouseReleaseEvent(event);
}
