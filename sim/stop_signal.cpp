/*
 * Turns SIGINT or SIGTERM into stopRequested, which a 200 ms timer emits on its own thread.
 */
#include "stop_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopFlag = 0;

extern "C" void onStopSignal(int)
{
    stopFlag = 1;
}

} // namespace

StopSignal::StopSignal(QObject *parent)
    : QObject(parent)
{
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    _poll.setInterval(200);
    connect(&_poll, &QTimer::timeout, this, [this] {
        if (stopFlag) {
            // Stopping the poll makes the emit happen once, though the flag stays set.
            _poll.stop();
            Q_EMIT stopRequested();
        }
    });
    _poll.start();
}
