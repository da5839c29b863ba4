#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// The stand-in executable in a process of its own with the demo company, whose service
/// account has the password the demo terminal uses, on a clock that this side sets. Keeps
/// the stand-in's work and memory out of the caller's figures; can be stopped and started
/// again on the same port, as after a server update.
///
/// Waits run the event loop, so that the caller's timers and sockets go on meanwhile.
class SimServerProcess
{
public:
    struct Options
    {
        /// Every answer is delayed by this much.
        int latencyMs = 0;
        /// Keeps the bookings in a state file, so that a start after a stop has the same
        /// stamps, and drops no come and leave stamps for lying close together.
        bool keepsStamps = false;
    };

    SimServerProcess();
    explicit SimServerProcess(Options options);
    ~SimServerProcess();
    SimServerProcess(const SimServerProcess &) = delete;
    SimServerProcess &operator=(const SimServerProcess &) = delete;

    /// Starts the stand-in with its clock at `now`, on a free port the first time and on the
    /// same port after a stop; false, with `error` set, when it does not come up.
    bool start(const QDateTime &now, QString *error);
    /// Ends the stand-in as a server update would, so that it writes its state file; false
    /// when it had to be killed.
    bool stop();
    bool running() const { return _process.state() != QProcess::NotRunning; }
    /// Sets the stand-in's clock; false when it does not confirm.
    bool setClock(const QDateTime &now);

    quint16 port() const { return _port; }
    QString baseUrl() const;
    /// How many requests the stand-in has answered so far.
    int requestCount() const;
    /// The stand-in's lines for the requests from number `first` (0-based) on, in the order
    /// they arrived ("POST /api/jsonrpc WTGetWorktimestampPairs -> 200").
    QStringList requestLines(int first) const;

private:
    /// The next line of standard output without its line break; empty on timeout.
    QByteArray _readLine(int timeoutMs = 10000);

    Options _options;
    QTemporaryDir _dir;
    QProcess _process;
    quint16 _port = 0;
};
