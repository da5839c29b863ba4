/*
 * Drives a looping sine-eased animation of a value from 0 to 1 and back, maps each step to an
 * opacity between 0.55 and 1 and signals it; stopping resets it to full opacity.
 */
#include "ui/widgets/pulse_animation.h"

PulseAnimation::PulseAnimation(std::chrono::milliseconds halfPeriod, QObject *parent)
    : QObject(parent)
{
    _animation.setDuration(int(halfPeriod.count() * 2));
    _animation.setStartValue(0.0);
    _animation.setKeyValueAt(0.5, 1.0);
    _animation.setEndValue(0.0);
    _animation.setEasingCurve(QEasingCurve::InOutSine);
    _animation.setLoopCount(-1);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacity = 0.55 + 0.45 * value.toReal();
        Q_EMIT opacityChanged(_opacity);
    });
}

// A pulse that is already running goes on where it is instead of starting over.
void PulseAnimation::start()
{
    if (!isRunning()) {
        _animation.start();
    }
}

void PulseAnimation::stop()
{
    _animation.stop();
    _opacity = 1.0;
    Q_EMIT opacityChanged(_opacity);
}

bool PulseAnimation::isRunning() const
{
    return _animation.state() == QAbstractAnimation::Running;
}
