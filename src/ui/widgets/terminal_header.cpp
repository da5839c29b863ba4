/*
 * Lays out the top bar in one row: the logo or a bold title with a clock icon on the left, a
 * stretch, then the connection mark, status badges and clock aligned to the top. setState
 * refreshes every part from the settings, the connection monitor and the queue length, while
 * setTime updates only the clock. A long press on the clock and a click on the connection mark are
 * passed on as the header's own signals. The title icon is tinted with the palette's interactive
 * colour and tinted again on each theme change.
 */
#include "ui/widgets/terminal_header.h"

#include "services/connection_monitor.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/clock_column.h"
#include "ui/widgets/connection_indicator.h"
#include "ui/widgets/terminal_icon.h"
#include "ui/widgets/terminal_logo.h"
#include "ui/widgets/terminal_status_badges.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

TerminalHeader::TerminalHeader(ConnectionMonitor &monitor, QWidget *parent)
    : QWidget(parent)
    , _monitor(monitor)
    , _logo(new TerminalLogo(this))
    , _title(new QWidget(this))
    , _titleIcon(new QLabel(_title))
    , _connection(new ConnectionIndicator(monitor, this))
    , _badges(new TerminalStatusBadges(this))
    , _clock(new ClockColumn(this))
{
    setObjectName(QStringLiteral("terminalHeader"));
    auto *titleText = new QLabel(QStringLiteral("Arbeitszeiterfassung"), _title);
    titleText->setObjectName(QStringLiteral("headerTitle"));
    QFont titleFont = titleText->font();
    titleFont.setBold(true);
    // The title is 1.5 times the inherited point size, so 10 pt becomes 15 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleText->setFont(titleFont);
    auto *titleRow = new QHBoxLayout(_title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(_titleIcon);
    titleRow->addWidget(titleText);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 8);
    row->setSpacing(12);
    row->addWidget(_logo, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(_title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(_connection, 0, Qt::AlignTop);
    row->addWidget(_badges, 0, Qt::AlignTop);
    row->addWidget(_clock, 0, Qt::AlignTop);

    connect(_clock, &ClockColumn::longPressed, this, &TerminalHeader::adminMenuRequested);
    connect(
        _connection, &ConnectionIndicator::clicked, this, &TerminalHeader::connectionHelpRequested);
}

void TerminalHeader::setState(const TerminalSettings &settings, const QDateTime &now,
    qsizetype queueLength, const QString &lastError, bool darkTheme)
{
    // A phone gets a 30-pixel logo instead of 44, and the flag is passed on to the indicator, the
    // badges and the clock.
    const bool phone = ScreenMetrics::isPhone(this);
    _logo->setVisible(settings.showLogo());
    _title->setVisible(!settings.showLogo());
    if (settings.showLogo()) {
        _logo->setLogo(settings.logoPath(), phone ? 30 : 44, darkTheme);
    } else {
        _tintTitleIcon();
    }
    _connection->setPhone(phone);
    _connection->setLastError(lastError);
    // The offset reaches the badges only while the monitor reports the clock off track; otherwise
    // they get none and show no clock badge.
    _badges->setState(
        queueLength, _monitor.clockOffTrack() ? _monitor.clockOffset() : std::nullopt, phone);
    _clock->setTime(now, phone);
}

void TerminalHeader::setTime(const QDateTime &now)
{
    _clock->setTime(now, ScreenMetrics::isPhone(this));
}

void TerminalHeader::_tintTitleIcon()
{
    _titleIcon->setPixmap(TerminalIcon::pixmap(QStringLiteral("clock"),
        TerminalPalette::of(this).interactive(), QSize(28, 28), devicePixelRatioF()));
}

void TerminalHeader::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _tintTitleIcon();
    QWidget::changeEvent(event);
}
