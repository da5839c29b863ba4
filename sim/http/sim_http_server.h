#pragma once

#include "http/sim_backend.h"
#include "http/sim_script.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QSslCertificate;
class QSslKey;

/// The HTTP side of the stand-in server, on 127.0.0.1.
///
/// Every request is recorded; tests read the records and script answers per path or per
/// JSON-RPC method. A request without a script goes to the backend (the demo company), or
/// gets a 404 when there is none, which makes the bare server the scripted test server.
class SimHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit SimHttpServer(SimBackend *backend = nullptr, QObject *parent = nullptr);
    ~SimHttpServer() override;

    /// Serves HTTPS with this certificate and key from the next listen() on.
    void useTls(const QSslCertificate &certificate, const QSslKey &key);
    /// Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return _port; }
    /// "http://127.0.0.1:{port}", or "https://…" with TLS, the address a terminal is
    /// configured with.
    QString baseUrl() const;

    /// Delay added to every answer.
    void setLatency(std::chrono::milliseconds latency) { _latency = latency; }
    /// One line per request on standard error.
    void setRequestLogging(bool enabled) { _logRequests = enabled; }
    /// Keeps every request for requests(); on by default for tests. A long-running stand-in
    /// turns it off so that memory stays flat and login headers are not kept.
    void setRecording(bool enabled) { _recording = enabled; }

    /// Scripts the requests of a path ("/api/login") or an RPC method ("WTPunchIn").
    /// Scripts of one key apply in the order they were added; one that is used up gives
    /// way to the next.
    void script(const QString &key, SimScript script);
    void clearScripts();

    const QList<SimRequest> &requests() const { return _requests; }
    /// Requests to one path, or, for an RPC method name, the calls of that method.
    QList<SimRequest> requestsFor(const QString &key) const;
    void clearRequests();

Q_SIGNALS:
    void requestReceived(const SimRequest &request);

private:
    void _handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    SimScript *_scriptFor(const SimRequest &request);
    SimResponse _answer(const SimRequest &request, const SimScript *script) const;
    void _log(const SimRequest &request, const SimResponse &response, bool dropped) const;

    std::unique_ptr<QHttpServer> _server;
    SimBackend *_backend;
    quint16 _port = 0;
    bool _tls = false;
    std::chrono::milliseconds _latency{ 0 };
    bool _logRequests = false;
    bool _recording = true;
    QHash<QString, QList<SimScript>> _scripts;
    QList<SimRequest> _requests;
};
