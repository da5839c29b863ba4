#pragma once

#include "config/terminal_settings.h"

#include <QDateTime>
#include <QWidget>

class ClockColumn;
class ConnectionIndicator;
class ConnectionMonitor;
class QLabel;
class TerminalLogo;
class TerminalStatusBadges;

/// The bar across the top of the terminal screen: logo or title on the left; on the right
/// the connection mark, the status badges and the clock.
class TerminalHeader : public QWidget
{
    Q_OBJECT

public:
    TerminalHeader(ConnectionMonitor &monitor, QWidget *parent = nullptr);

    /// Everything the header shows; called whenever one of them may have changed.
    void setState(const TerminalSettings &settings, const QDateTime &now, qsizetype queueLength,
        const QString &lastError, bool darkTheme);
    /// Only the clock, for the tick of every second.
    void setTime(const QDateTime &now);

Q_SIGNALS:
    /// A long press on the clock.
    void adminMenuRequested();
    /// A tap on the connection mark.
    void connectionHelpRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _tintTitleIcon();

    ConnectionMonitor &_monitor;
    TerminalLogo *_logo;
    QWidget *_title;
    QLabel *_titleIcon;
    ConnectionIndicator *_connection;
    TerminalStatusBadges *_badges;
    ClockColumn *_clock;
};
