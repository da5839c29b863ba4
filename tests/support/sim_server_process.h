#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// The stand-in executable in a process of its own with the demo company, on a clock that
/// this side sets, keeping its bookings in a state file, so that it can be stopped and
/// started again on the same port with the same stamps, as after a server update. Come and
/// leave stamps are never dropped for lying close together.
///
/// Waits run the event loop, so that the caller's timers and sockets go on meanwhile.
class SimServerProcess
{
public:
    SimServerProcess() = default;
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

private:
    /// The next line of standard output without its line break; empty on timeout.
    QByteArray _readLine(int timeoutMs = 10000);

    QTemporaryDir _dir;
    QProcess _process;
    quint16 _port = 0;
};
