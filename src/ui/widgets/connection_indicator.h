#pragma once

#include <QAbstractButton>

class ConnectionMonitor;
class PulseAnimation;

/// A red, pulsing mark in the header while the server cannot be reached; invisible
/// otherwise. A tap asks for the connection help.
class ConnectionIndicator : public QAbstractButton
{
    Q_OBJECT

public:
    ConnectionIndicator(ConnectionMonitor &monitor, QWidget *parent = nullptr);

    /// The message of the last error shown on the screen ("" for none).
    void setLastError(const QString &lastError);
    void setPhone(bool phone);
    bool isPulsing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _refresh();

    ConnectionMonitor &_monitor;
    PulseAnimation *_pulse;
    QString _lastError;
    bool _phone = false;
};
