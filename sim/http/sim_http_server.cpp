#include "http/sim_http_server.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    // Unlisted methods become "OTHER", which never matches the POST test of rpcMethod.
    default:
        return QStringLiteral("OTHER");
    }
}

SimRequest record(const QHttpServerRequest &request)
{
    SimRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.query = request.query();
    // Builds a SimRequest independent of the server's request object, so tests can read it later.
    recorded.headers = request.headers();
    recorded.body = request.body();
    return recorded;
}

void respond(QHttpServerResponder &responder, const SimResponse &response)
{
    // The status is cast directly. contentType lives in response for the duration of the call.
    responder.write(response.body, response.contentType.constData(),
        static_cast<QHttpServerResponder::StatusCode>(response.status));
}

/// Holds a responder until its delayed answer is due. The socket may be gone by then
/// (the client gave up), in which case nothing is written.
struct PendingAnswer
{
    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    SimResponse response;
};

} // namespace

SimHttpServer::SimHttpServer(SimBackend *backend, QObject *parent)
    : QObject(parent)
    , _server(std::make_unique<QHttpServer>())
    , _backend(backend)
{
    // No routes are registered here, so every request lands in this handler.
    _server->setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            _handle(request, std::move(responder));
        });
}

SimHttpServer::~SimHttpServer() = default;

void SimHttpServer::useTls(const QSslCertificate &certificate, const QSslKey &key)
{
    // Takes effect only for a later listen().
    _server->sslSetup(certificate, key);
    _tls = true;
}

quint16 SimHttpServer::listen(quint16 port)
{
    // Binds to loopback only. A failure returns 0 and leaves _port at 0.
    _port = _server->listen(QHostAddress::LocalHost, port);
    return _port;
}

QString SimHttpServer::baseUrl() const
{
    // Before a successful listen, the address shows port 0.
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(_port);
}

void SimHttpServer::script(const QString &key, SimScript script)
{
    // Appending keeps earlier scripts of the key in front of later ones.
    _scripts[key].append(std::move(script));
}

void SimHttpServer::clearScripts()
{
    _scripts.clear();
}

QList<SimRequest> SimHttpServer::requestsFor(const QString &key) const
{
    QList<SimRequest> matching;
    for (const SimRequest &request : _requests) {
        // A key can match by path, by RPC method, or both.
        if (request.path == key || request.rpcMethod() == key)
            matching.append(request);
    }
    return matching;
}

void SimHttpServer::clearRequests()
{
    _requests.clear();
}

SimScript *SimHttpServer::_scriptFor(const SimRequest &request)
{
    const QString rpc = request.rpcMethod();
    // The RPC method is tried first, so a method script wins over a script for "/api/jsonrpc". For
    // any other request rpc is empty and is skipped.
    for (const QString &key : { rpc, request.path }) {
        if (key.isEmpty())
            continue;
        auto found = _scripts.find(key);
        if (found == _scripts.end())
            continue;
        for (SimScript &candidate : *found) {
            // times 0 means used up. -1 and positive counts still apply.
            if (candidate.times != 0)
                return &candidate;
        }
    }
    return nullptr;
}

SimResponse SimHttpServer::_answer(const SimRequest &request, const SimScript *script) const
{
    // The handler wins over the replacement, and both win over the backend. A script that only
    // delays or drops falls through to the backend for its answer.
    if (script && script->handler)
        return script->handler(request);
    if (script && script->replace)
        return *script->replace;
    if (_backend)
        return _backend->handle(request);
    return SimResponse::json(404, R"({"message":"not found"})");
}

void SimHttpServer::_handle(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const SimRequest recorded = record(request);
    if (_recording)
        _requests.append(recorded);
    Q_EMIT requestReceived(recorded);

    SimScript *script = _scriptFor(recorded);
    SimResponse response = _answer(recorded, script);
    if (script) {
        // The script's delay adds to any delay the computed response already carries. Only
        // positive counts are decremented, so -1 stays unlimited.
        response.delay += script->delay;
        response.drop = response.drop || script->drop;
        if (script->times > 0)
            --script->times;
    }
    // Latency is added even to scripted answers. A drop ignores every delay.
    response.delay += _latency;
    _log(recorded, response, response.drop);

    // Taken before the responder is moved into a PendingAnswer.
    QPointer<QTcpSocket> socket = responder.socket();
    if (response.drop) {
        if (socket)
            socket->abort();
        return;
    }
    if (response.delay.count() <= 0) {
        respond(responder, response);
        return;
    }
    // A shared pointer lets the timer's copyable lambda own the move-only responder.
    auto pending = std::make_shared<PendingAnswer>(
        PendingAnswer{ std::move(responder), socket, std::move(response) });
    // With this as context, the timer never fires after the server is destroyed.
    QTimer::singleShot(pending->response.delay, this, [pending] {
        // If the client has gone, nothing is written, and the responder is released with the last
        // copy of pending.
        if (pending->socket && pending->socket->state() == QAbstractSocket::ConnectedState)
            respond(pending->responder, pending->response);
    });
}

void SimHttpServer::_log(const SimRequest &request, const SimResponse &response, bool dropped) const
{
    if (!_logRequests)
        return;
    const QString rpc = request.rpcMethod();
    // Gives lines like "POST /api/jsonrpc WTPunchIn -> 200", with "getrennt" in place of the
    // status when the connection was dropped.
    const QString what = rpc.isEmpty() ? request.path : request.path + QLatin1Char(' ') + rpc;
    const QString outcome = dropped ? QStringLiteral("getrennt") : QString::number(response.status);
    std::fprintf(
        stderr, "%s %s -> %s\n", qPrintable(request.method), qPrintable(what), qPrintable(outcome));
    // Flushed after each line so that a watching process sees it at once.
    std::fflush(stderr);
}
