/*
 * Turns SIGTERM and SIGINT into the Qt signal requested by way of a socket pair. The handler
 * writes the signal number as one byte to one end. A QSocketNotifier on the other end wakes the
 * event loop, and _readPending emits requested once for each byte. The ends are file-scope globals
 * because the handler can reach nothing else.
 */
#include "platform/stop_request.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only do what is async-signal-safe: write the number to the loop's end.
int g_writeEnd = -1;
int g_readEnd = -1;
constexpr int kSignals[] = { SIGTERM, SIGINT };

extern "C" void onStopSignal(int signalNumber)
{
    // The number is cut to one byte; SIGTERM and SIGINT both fit.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const ssize_t written = ::write(g_writeEnd, &byte, 1);
    static_cast<void>(written);
}

} // namespace

StopRequest::StopRequest(QObject *parent)
    : QObject(parent)
{
    // A second live instance would overwrite the ends that the handler writes to.
    Q_ASSERT(g_writeEnd < 0);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        qWarning("Stoppsignale nicht abfangbar: socketpair fehlgeschlagen");
        return;
    }
    g_writeEnd = ends[0];
    g_readEnd = ends[1];
    _notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &StopRequest::_readPending);

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal are restarted instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

StopRequest::~StopRequest()
{
    if (g_writeEnd < 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    delete _notifier;
    ::close(g_writeEnd);
    ::close(g_readEnd);
    g_writeEnd = g_readEnd = -1;
}

QString StopRequest::nameOf(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("Signal %1").arg(signalNumber);
    }
}

void StopRequest::_readPending()
{
    unsigned char byte = 0;
    // Both ends are non-blocking, so this loop drains every pending byte and stops once read has
    // nothing left.
    while (::read(g_readEnd, &byte, 1) == 1) {
        Q_EMIT requested(byte);
    }
}
