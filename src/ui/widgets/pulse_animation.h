#pragma once

#include <QObject>
#include <QVariantAnimation>

#include <chrono>

/// The breathing of a mark that wants attention: opacity 0.55 + 0.45 × v, v running from 0
/// to 1 and back, each way taking `halfPeriod`, for as long as it runs.
class PulseAnimation : public QObject
{
    Q_OBJECT

public:
    PulseAnimation(std::chrono::milliseconds halfPeriod, QObject *parent = nullptr);

    void start();
    /// Stops at full opacity.
    void stop();
    bool isRunning() const;
    qreal opacity() const { return _opacity; }

Q_SIGNALS:
    void opacityChanged(qreal opacity);

private:
    QVariantAnimation _animation;
    qreal _opacity = 1.0;
};
