#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// The stand-in executable in a process of its own with the demo company, whose service
/// account has the password the demo terminal uses, on a clock that this side sets. Keeps
/// the stand-in's memory out of the caller's figures.
class SimProcess
{
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    /// Starts the stand-in on a free port with its clock at `now` and waits for its address;
    /// false, with `error` set, when it does not come up. Every answer is delayed by
    /// `latencyMs`.
    bool start(const QDateTime &now, QString *error, int latencyMs = 0);
    /// Sets the stand-in's clock and waits until it applies; false when it is not confirmed.
    bool setClock(const QDateTime &now);

    QString baseUrl() const { return _baseUrl; }
    /// How many requests the stand-in has answered so far.
    int requestCount() const;
    /// The stand-in's lines for the requests from number `first` (0-based) on, in the order
    /// they arrived ("POST /api/jsonrpc WTGetWorktimestampPairs -> 200").
    QStringList requestLines(int first) const;

private:
    /// The next line of standard output without its line break; empty on timeout.
    QByteArray readLine(int timeoutMs = 10000);

    QTemporaryDir _dir;
    QProcess _process;
    QString _baseUrl;
};
