/*
 * Implements a TCP proxy for fault tests. _accept makes a Link for each client connection, and
 * _readRequest cuts one whole request from the client buffer using messageLength. _takeFault fixes
 * that request's fault from the shared counters, after which either _deliver answers with a page
 * of its own or _forward opens a fresh server connection. The server's answer comes back through
 * _answerFromServer to _deliver, which applies the link's fault and, when the answer is out,
 * clears busy and reads the next buffered request, so requests on a link run one at a time. Every
 * connection and timer of a link is tied to link.context, so they stop when _drop resets it.
 */
#include "fault_proxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

using namespace std::chrono_literals;

namespace {

// Trickle sends one byte per step, so a 1000-byte answer takes 100 s.
constexpr auto kTrickleStep = 100ms;
/// Long enough for the client to read the half answer before the reset arrives.
constexpr auto kResetDelay = 100ms;

/// The length of the complete HTTP message at the start of `data`, -1 while it is not all
/// there. An answer without a length ends with the connection; a request without one has no
/// body.
qsizetype messageLength(const QByteArray &data, bool request)
{
    // No blank line yet means the head is incomplete.
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return -1;
    const qsizetype bodyStart = headEnd + 4;
    // Lowercasing makes the header match case-insensitive, and trimming removes the \r left by
    // splitting on \n; the first length or chunked header found decides.
    for (const QByteArray &line : data.left(headEnd).toLower().split('\n')) {
        const QByteArray field = line.trimmed();
        if (field.startsWith("content-length:")) {
            // mid(15) skips "content-length:". Example: with the head ending at 40, the body
            // starts at 44; Content-Length 10 makes the message complete at 54 bytes, while 50
            // bytes buffered return -1.
            const qsizetype length = field.mid(15).trimmed().toLongLong();
            return data.size() >= bodyStart + length ? bodyStart + length : -1;
        }
        // A chunked message ends after the terminating zero-size chunk, searched from the end of
        // the head.
        if (field.startsWith("transfer-encoding:") && field.contains("chunked")) {
            const QByteArray lastChunk = "\r\n0\r\n\r\n";
            const qsizetype last = data.indexOf(lastChunk, headEnd);
            return last < 0 ? -1 : last + lastChunk.size();
        }
    }
    // A request without a length ends at its head; an answer without one stays incomplete until
    // the server closes, which the ended handler in _forward covers.
    return request ? bodyStart : -1;
}

QByteArray ownAnswer(
    int status, const QByteArray &reason, const QByteArray &type, const QByteArray &body)
{
    // Content-Length is taken from the body, so messageLength finds the end of these pages.
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray errorPage(int status, const QByteArray &reason)
{
    const QByteArray title = QByteArray::number(status) + ' ' + reason;
    return ownAnswer(status, reason, "text/html",
        "<html><head><title>" + title + "</title></head><body><h1>" + title
            + "</h1><hr><address>proxy</address></body></html>");
}

QByteArray headersAndHalfBody(const QByteArray &answer)
{
    // Cuts the body in half, rounded down: an 11-byte body sends 5 bytes.
    const qsizetype bodyStart = answer.indexOf("\r\n\r\n") + 4;
    return answer.left(bodyStart + (answer.size() - bodyStart) / 2);
}

bool isLogin(const QByteArray &request)
{
    // Only the request line is checked, so a body mentioning the path does not count.
    return request.left(request.indexOf("\r\n")).contains(" /api/login");
}

} // namespace

/// One client connection and the server connection of the request under way.
struct FaultProxy::Link
{
    QTcpSocket *client = nullptr;
    QTcpSocket *server = nullptr;
    /// Receives every connection and timer of the link, so that they end with it.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    QByteArray fromClient;
    QByteArray fromServer;
    Fault fault = Fault::none;
    /// A request is under way; the next waits in fromClient.
    bool busy = false;
    /// The answer is never coming: whatever the client sends is ignored.
    bool hung = false;
    // Set once the client disconnected; every delayed callback checks it before touching the
    // link's sockets.
    bool dropped = false;
};

QString FaultProxy::faultName(Fault fault)
{
    switch (fault) {
    case Fault::none:
        return QStringLiteral("none");
    case Fault::latency:
        return QStringLiteral("latency");
    case Fault::hang:
        return QStringLiteral("hang");
    case Fault::reset:
        return QStringLiteral("reset");
    case Fault::truncate:
        return QStringLiteral("truncate");
    case Fault::error500:
        return QStringLiteral("http500");
    case Fault::error502:
        return QStringLiteral("http502");
    case Fault::unauthorized:
        return QStringLiteral("http401");
    case Fault::trickle:
        return QStringLiteral("trickle");
    }
    return {};
}

FaultProxy::FaultProxy(quint16 serverPort, QObject *parent)
    : QObject(parent)
    , _server(new QTcpServer(this))
    , _serverPort(serverPort)
{
    connect(_server, &QTcpServer::newConnection, this, &FaultProxy::_accept);
}

FaultProxy::~FaultProxy()
{
    // The sockets go with the proxy; their connections end first.
    for (const std::unique_ptr<Link> &link : _links)
        link->context.reset();
}

bool FaultProxy::listen()
{
    // Port 0 lets the system pick a free port.
    return _server->listen(QHostAddress::LocalHost, 0);
}

QString FaultProxy::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server->serverPort());
}

void FaultProxy::setFault(Fault fault, int requests, int after)
{
    // A count of 0 switches the fault off at once; -1 keeps it on, because _takeFault only counts
    // down positive counts.
    _fault = requests == 0 ? Fault::none : fault;
    _faultRequests = requests;
    _passBefore = after;
}

void FaultProxy::_accept()
{
    // Drains every pending connection, since one signal may stand for several.
    while (QTcpSocket *client = _server->nextPendingConnection()) {
        // std::list keeps each Link at a fixed address as others are added, which the lambdas
        // capturing &link need.
        Link &link = *_links.emplace_back(std::make_unique<Link>());
        link.client = client;
        connect(client, &QTcpSocket::readyRead, link.context.get(), [this, &link] {
            link.fromClient += link.client->readAll();
            _readRequest(link);
        });
        connect(
            client, &QTcpSocket::disconnected, link.context.get(), [this, &link] { _drop(link); });
    }
}

void FaultProxy::_readRequest(Link &link)
{
    // One request at a time: further requests wait in fromClient until done() calls back here; a
    // hung link reads nothing more.
    if (link.dropped || link.busy || link.hung)
        return;
    const qsizetype length = messageLength(link.fromClient, true);
    if (length < 0)
        return;
    const QByteArray request = link.fromClient.left(length);
    link.fromClient.remove(0, length);
    link.busy = true;
    // The fault is fixed per request when it arrives, so later setFault calls do not change a
    // request already under way.
    link.fault = _takeFault(request);
    switch (link.fault) {
    case Fault::error500:
        _deliver(link, errorPage(500, "Internal Server Error"));
        break;
    case Fault::error502:
        _deliver(link, errorPage(502, "Bad Gateway"));
        break;
    case Fault::unauthorized:
        _deliver(link,
            ownAnswer(401, "Unauthorized", "application/json", R"({"message":"Token expired"})"));
        break;
    default:
        _forward(link, request);
        break;
    }
}

void FaultProxy::_forward(Link &link, const QByteArray &request)
{
    // A new server connection per request.
    link.server = new QTcpSocket(this);
    link.fromServer.clear();
    QTcpSocket *server = link.server;
    connect(server, &QTcpSocket::connected, link.context.get(),
        [server, request] { server->write(request); });
    connect(server, &QTcpSocket::readyRead, link.context.get(), [this, &link] {
        link.fromServer += link.server->readAll();
        // An answer without a length never completes here and is handled when the server closes.
        if (messageLength(link.fromServer, false) >= 0)
            _answerFromServer(link);
    });
    // The server went away (a restart) or closed after an answer without a length.
    const auto ended = [this, &link] {
        if (link.dropped || !link.server)
            return;
        link.fromServer += link.server->readAll();
        // With a head, whatever arrived is delivered as a close-delimited answer; without one the
        // server went away before answering, and the client is aborted without an answer.
        if (link.fromServer.contains("\r\n\r\n"))
            _answerFromServer(link);
        else
            link.client->abort();
    };
    connect(server, &QTcpSocket::disconnected, link.context.get(), ended);
    connect(server, &QTcpSocket::errorOccurred, link.context.get(), ended);
    server->connectToHost(QHostAddress::LocalHost, _serverPort);
}

void FaultProxy::_answerFromServer(Link &link)
{
    const qsizetype length = messageLength(link.fromServer, false);
    // A negative length happens for close-delimited answers from the ended handler, where the
    // whole buffer is the answer.
    const QByteArray answer = length < 0 ? link.fromServer : link.fromServer.left(length);
    link.fromServer.clear();
    // Cutting the socket's connections to the context first keeps its later disconnected signal
    // from running ended again.
    link.server->disconnect(link.context.get());
    link.server->deleteLater();
    link.server = nullptr;
    // The answer is dropped and the link stays busy and hung, so nothing more is served on this
    // connection.
    if (link.fault == Fault::hang) {
        link.hung = true;
        return;
    }
    _deliver(link, answer);
}

void FaultProxy::_deliver(Link &link, const QByteArray &answer)
{
    // Frees the link and picks up any request already buffered behind this one.
    const auto done = [this, &link] {
        link.busy = false;
        _readRequest(link);
    };
    switch (link.fault) {
    case Fault::latency:
        // The answer is copied into the timer, which is tied to the context and so dies with the
        // link.
        QTimer::singleShot(_latency, link.context.get(), [&link, answer, done] {
            if (link.dropped)
                return;
            link.client->write(answer);
            done();
        });
        return;
    case Fault::reset:
        // Reset and truncate never call done, so later requests on this connection are not served.
        link.client->write(headersAndHalfBody(answer));
        link.client->flush();
        QTimer::singleShot(kResetDelay, link.context.get(), [&link] {
            if (link.dropped)
                return;
            // No lingering: the close sends a reset instead of an orderly end.
            const linger abortive{ 1, 0 };
            setsockopt(int(link.client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                sizeof abortive);
            link.client->abort();
        });
        return;
    case Fault::truncate:
        link.client->write(headersAndHalfBody(answer));
        link.client->flush();
        // Flushed first so the half body is sent before the orderly close.
        link.client->disconnectFromHost();
        return;
    case Fault::trickle:
        _trickle(link, answer);
        return;
    default:
        link.client->write(answer);
        done();
        return;
    }
}

void FaultProxy::_trickle(Link &link, QByteArray rest)
{
    if (link.dropped)
        return;
    // All bytes sent: the same as done in _deliver.
    if (rest.isEmpty()) {
        link.busy = false;
        _readRequest(link);
        return;
    }
    link.client->write(rest.left(1));
    QTimer::singleShot(kTrickleStep, link.context.get(),
        [this, &link, rest = rest.mid(1)] { _trickle(link, rest); });
}

void FaultProxy::_drop(Link &link)
{
    if (link.dropped)
        return;
    link.dropped = true;
    // Deleted later because this may run inside the client's own signal.
    link.client->deleteLater();
    if (link.server) {
        link.server->abort();
        link.server->deleteLater();
        link.server = nullptr;
    }
    // Not here: this may run in one of the context's own connections.
    QTimer::singleShot(0, this, [&link] { link.context.reset(); });
}

FaultProxy::Fault FaultProxy::_takeFault(const QByteArray &request)
{
    // With unauthorized, logins pass so the client can get a new token; such passes do not use up
    // the after count.
    if (_fault == Fault::none || (_fault == Fault::unauthorized && isLogin(request)))
        return Fault::none;
    // Example: setFault(hang, 2, 1) lets the first request pass, hangs the second and third, and
    // lets the fourth pass.
    if (_passBefore > 0) {
        --_passBefore;
        return Fault::none;
    }
    const Fault fault = _fault;
    // A count of -1 never reaches zero, so the fault stays on.
    if (_faultRequests > 0 && --_faultRequests == 0)
        _fault = Fault::none;
    ++_injected[fault];
    return fault;
}
