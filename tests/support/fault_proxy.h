#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <list>
#include <memory>

class QTcpServer;
class QTcpSocket;

/// A TCP proxy on 127.0.0.1 between the terminal and the stand-in that puts faults into the
/// exchanges, switched while it runs.
///
/// It reads whole HTTP/1.1 requests and answers, so that a fault meets one request: each
/// request takes the fault set when it arrived. Every request goes to the server on a
/// connection of its own; while the server is down, the client's connection is closed
/// without an answer, as after a server restart. The faults that answer themselves (500,
/// 502, 401) never reach the server; all others do, so the server may have booked what the
/// client never hears about.
class FaultProxy : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        none,
        /// The answer arrives after latency().
        latency,
        /// The request reaches the server; its answer never comes back.
        hang,
        /// The headers and half the body, then a TCP reset.
        reset,
        /// The headers and half the body, then an orderly close.
        truncate,
        /// An HTML error page of the proxy's own with status 500 ...
        error500,
        /// ... or 502.
        error502,
        /// 401 for requests with a token, as after the token expired; logins pass.
        unauthorized,
        /// The answer one byte per 100 ms.
        trickle,
    };

    /// The name of a fault for test output ("hang").
    static QString faultName(Fault fault);

    /// Forwards to the server on 127.0.0.1:`serverPort`.
    explicit FaultProxy(quint16 serverPort, QObject *parent = nullptr);
    ~FaultProxy() override;

    /// Listens on a free port of 127.0.0.1; false when there is none.
    bool listen();
    /// "http://127.0.0.1:{port}", the address the client is configured with.
    QString baseUrl() const;

    /// After `after` requests that pass, the next `requests` requests meet `fault`, all of
    /// them with -1; after that, none.
    void setFault(Fault fault, int requests = -1, int after = 0);
    void setLatency(std::chrono::milliseconds latency) { _latency = latency; }
    std::chrono::milliseconds latency() const { return _latency; }

    /// How many requests met the fault so far.
    int injected(Fault fault) const { return _injected.value(fault); }

private:
    struct Link;

    void _accept();
    void _readRequest(Link &link);
    void _forward(Link &link, const QByteArray &request);
    void _answerFromServer(Link &link);
    void _deliver(Link &link, const QByteArray &answer);
    void _trickle(Link &link, QByteArray rest);
    void _drop(Link &link);
    Fault _takeFault(const QByteArray &request);

    QTcpServer *_server;
    quint16 _serverPort;
    std::chrono::milliseconds _latency{ 300 };
    Fault _fault = Fault::none;
    int _faultRequests = -1;
    int _passBefore = 0;
    QHash<Fault, int> _injected;
    std::list<std::unique_ptr<Link>> _links;
};
