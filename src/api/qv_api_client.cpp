/*
 * Talks to the server over HTTP. JSON-RPC posts and GET calls carry a bearer token from a service
 * login, and each is retried once with a fresh login after a 401. Concurrent callers of login join
 * one PendingLogin instead of starting their own, and the result's token, service user number and
 * expiry are kept for later calls until invalidateSession drops them. Every request goes through
 * _exchange, which applies the timeout, turns transport failures into QvException and hands back
 * any HTTP status with its body. After dispose, every exchange fails.
 */
#include "api/qv_api_client.h"

#include "api/pending_login.h"
#include "api/qv_exception.h"
#include "api/server_answer.h"
#include "api/service_login.h"
#include "api/tls_refusal.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <memory>

namespace {

// Replies are deleted through the event loop rather than at once, so a reply whose handle goes out
// of scope is not destroyed while Qt is still handling it.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

using ReplyHandle = std::unique_ptr<QNetworkReply, DeleteLater>;

QByteArray bearer(const QString &token)
{
    return QByteArray("bearer ") + token.toUtf8();
}

} // namespace

QvApiClient::QvApiClient(SettingsProvider settings, QvApiClientOptions options, QObject *parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _options(std::move(options))
    , _network(_options.network)
{
    // Without a manager in the options the client makes its own and notes this, so dispose deletes
    // only a manager the client owns.
    if (!_network) {
        _network = new QNetworkAccessManager(this);
        _ownsNetwork = true;
    }
}

// Replies in flight are children of the client and go with it; the coroutines waiting for
// them are then never resumed, so none of them touches the destroyed client.
QvApiClient::~QvApiClient() = default;

QCoro::Task<QString> QvApiClient::login()
{
    // The shared_ptr copy keeps the running login's PendingLogin alive across the wait, even if
    // invalidateSession drops the client's own reference meanwhile.
    if (const std::shared_ptr<PendingLogin> pending = _pendingLogin)
        co_return co_await pending->result();

    const auto pending = std::make_shared<PendingLogin>();
    // Set before the first suspension, so a call that arrives while _performLogin waits finds it
    // and joins.
    _pendingLogin = pending;
    try {
        const ServiceLogin result = co_await _performLogin();
        // After invalidateSession the login belonged to settings that are no longer
        // current: its caller gets the token, the client does not keep it.
        if (_pendingLogin == pending) {
            _pendingLogin.reset();
            _token = result.token();
            _serviceUserNr = result.serviceUserNr();
            _tokenExpiry = result.expiry();
        }
        // Resolved after the token is stored, so a waiter that resumes finds the client's new
        // token already in place.
        pending->resolve(result.token());
        co_return result.token();
    } catch (...) {
        if (_pendingLogin == pending)
            _pendingLogin.reset();
        // Waiters receive the same exception, and the rethrow gives it to this caller too.
        pending->fail(std::current_exception());
        throw;
    }
}

QCoro::Task<ServiceLogin> QvApiClient::_performLogin()
{
    const TerminalSettings settings = _settings();
    // Incomplete settings fail before any request is made, as a configuration error rather than a
    // network one.
    if (!settings.isComplete()) {
        throw QvException(QvErrorKind::configuration,
            QStringLiteral("Das Terminal ist nicht eingerichtet. Es fehlen Serveradresse oder "
                           "Zugangsdaten. Bitte den Administrator verständigen."));
    }
    co_return ServiceLogin::fromAnswer(co_await _exchange(
        _loginRequest(settings, settings.serviceUser(), settings.servicePassword()), "POST", {}));
}

QCoro::Task<QString> QvApiClient::_currentToken()
{
    if (_token)
        // A copy: QCoro moves a returned lvalue, which would empty the held token.
        co_return QString(*_token);
    co_return co_await login();
}

QCoro::Task<QJsonValue> QvApiClient::rpc(QString method, OrderedJsonObject params)
{
    // The timing is reported on failure as well, so slow calls that end in an error are also seen.
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        const QJsonValue result = co_await _rpcCall(method, std::move(params));
        _reportTiming(method, elapsed);
        co_return result;
    } catch (...) {
        _reportTiming(method, elapsed);
        throw;
    }
}

QCoro::Task<QJsonValue> QvApiClient::_rpcCall(QString method, OrderedJsonObject params)
{
    // The token is fetched first and then posted. A 401 drops the session and repeats once with a
    // fresh login, so a second 401 goes on to rpcResult as the answer.
    HttpAnswer answer = co_await _postRpc(co_await _currentToken(), method, params);
    if (answer.status == 401) {
        invalidateSession();
        answer = co_await _postRpc(co_await login(), method, params);
    }
    co_return ServerAnswer::rpcResult(method, answer);
}

QCoro::Task<HttpAnswer> QvApiClient::_postRpc(
    QString token, QString method, OrderedJsonObject params)
{
    const TerminalSettings settings = _settings();
    OrderedJsonObject envelope;
    envelope.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    envelope.insert(QStringLiteral("method"), method);
    envelope.insert(QStringLiteral("params"), params);
    // Each request takes the next id from the counter the client keeps.
    envelope.insert(QStringLiteral("id"), ++_requestCounter);

    QNetworkRequest request
        = _request(settings, QUrl(settings.baseUrl() + QStringLiteral("/api/jsonrpc")));
    request.setRawHeader("authentication", bearer(token));
    request.setRawHeader("Content-Type", "application/json");
    co_return co_await _exchange(request, "POST", envelope.toCompactText());
}

QCoro::Task<QJsonValue> QvApiClient::get(QString path, QMap<QString, QString> query)
{
    const QString label = QStringLiteral("GET %1").arg(path);
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        const QJsonValue result = co_await _getCall(path, std::move(query));
        _reportTiming(label, elapsed);
        co_return result;
    } catch (...) {
        _reportTiming(label, elapsed);
        throw;
    }
}

QCoro::Task<QJsonValue> QvApiClient::_getCall(QString path, QMap<QString, QString> query)
{
    HttpAnswer answer = co_await _sendGet(co_await _currentToken(), path, query);
    if (answer.status == 401) {
        invalidateSession();
        answer = co_await _sendGet(co_await login(), path, query);
    }
    co_return ServerAnswer::getResult(path, answer);
}

QCoro::Task<HttpAnswer> QvApiClient::_sendGet(
    QString token, QString path, QMap<QString, QString> query)
{
    const TerminalSettings settings = _settings();
    QUrl url(settings.baseUrl() + path);
    if (!query.isEmpty()) {
        // Encoded here rather than by QUrlQuery, which leaves "+" as it is; servers read a
        // bare "+" as a blank.
        QUrlQuery encoded;
        // Each key and value is percent-encoded first, so the value "a b+c" goes out as
        // "a%20b%2Bc".
        for (auto it = query.cbegin(); it != query.cend(); ++it) {
            encoded.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        }
        url.setQuery(encoded);
    }
    QNetworkRequest request = _request(settings, url);
    request.setRawHeader("authentication", bearer(token));
    co_return co_await _exchange(request, "GET", {});
}

// Sends the employee's own name and password to the login endpoint without touching the stored
// token. It returns the raw answer, with no retry on 401, so the caller judges the status.
QCoro::Task<HttpAnswer> QvApiClient::checkCredentials(QString user, QString password)
{
    const TerminalSettings settings = _settings();
    co_return co_await _exchange(_loginRequest(settings, user, password), "POST", {});
}

void QvApiClient::invalidateSession()
{
    _token.reset();
    _serviceUserNr.clear();
    _tokenExpiry.reset();
    // Dropping _pendingLogin means a running login finds a different pointer when it ends, so it
    // does not store its token.
    _pendingLogin.reset();
}

void QvApiClient::dispose()
{
    // Aborting finishes the replies, so their callers get a network failure instead of
    // waiting forever.
    for (QNetworkReply *reply : findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
        reply->abort();
    // Only a manager the client made is deleted. Clearing the pointer makes every later exchange
    // throw the closed-client error.
    if (_ownsNetwork && _network)
        _network->deleteLater();
    _network.clear();
}

QCoro::Task<HttpAnswer> QvApiClient::_exchange(
    QNetworkRequest request, QByteArray verb, QByteArray body)
{
    if (!_network) {
        throw QvException(QvErrorKind::network,
            QStringLiteral("Keine Verbindung zum Server. Bitte den Administrator verständigen."),
            QStringLiteral("HTTP-Client geschlossen"));
    }
    const std::chrono::milliseconds timeout = _options.timeout;
    // Only "GET" is sent as a get; any other verb is posted with the body.
    ReplyHandle reply(verb == "GET" ? _network->get(request) : _network->post(request, body));
    // Parenting to the client lets dispose find and abort the reply. The handle still schedules
    // the reply's deletion when this frame ends.
    reply->setParent(this);
    // A refused certificate is never ignored; its reasons only make the failure's detail.
    // Shared, since the reply may outlive this frame until its deferred deletion.
    const auto certificateErrors = std::make_shared<QList<QSslError>>();
    connect(reply.get(), &QNetworkReply::sslErrors, reply.get(),
        [certificateErrors](const QList<QSslError> &errors) { *certificateErrors = errors; });

    // On timeout the reply is aborted before the throw, so the request does not go on running
    // unseen.
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!finished) {
        reply->abort();
        throw QvException(QvErrorKind::network,
            QStringLiteral("Der Server antwortet nicht. Bitte in einem Moment erneut versuchen."));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A connection that broke after the headers leaves an answer cut short: whether the
    // server did what was asked is as unknown as without any answer.
    const bool broken = reply->error() != QNetworkReply::NoError
        && reply->error() < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || broken) {
        // The detail names the certificate refusal when there was one, and otherwise carries Qt's
        // own error text.
        const QString refusal = TlsRefusal::describe(*certificateErrors);
        throw QvException(QvErrorKind::network,
            QStringLiteral("Keine Verbindung zum Server. Bitte den Administrator verständigen."),
            refusal.isEmpty() ? reply->errorString() : refusal);
    }
    co_return HttpAnswer{ status.toInt(), reply->readAll() };
}

QNetworkRequest QvApiClient::_request(const TerminalSettings &settings, const QUrl &url) const
{
    QNetworkRequest request(url);
    // Plain HTTP/1.1 exchanges; a redirect is an answer like any other, judged by its status.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    // Basic credentials and the API key are added as the settings say, on every request, logins
    // included.
    if (settings.usesApiLogin()) {
        const QByteArray credentials
            = (settings.apiUser() + QLatin1Char(':') + settings.apiPassword()).toUtf8();
        request.setRawHeader("Authorization", QByteArray("Basic ") + credentials.toBase64());
    }
    if (settings.usesApiKey())
        request.setRawHeader("apikey", settings.apiKey().toUtf8());
    return request;
}

QNetworkRequest QvApiClient::_loginRequest(
    const TerminalSettings &settings, const QString &user, const QString &password) const
{
    QNetworkRequest request
        = _request(settings, QUrl(settings.baseUrl() + QStringLiteral("/api/login")));
    // The credentials travel in headers, and the login is posted with an empty body.
    request.setRawHeader("jwtusername", user.toUtf8());
    request.setRawHeader("jwtpassword", password.toUtf8());
    return request;
}

void QvApiClient::_reportTiming(const QString &label, const QElapsedTimer &elapsed) const
{
    const std::chrono::milliseconds took(elapsed.elapsed());
    // Reported only when a callback is set and the call took at least the threshold: 1200 ms
    // against a 1000 ms threshold reports, 999 ms does not.
    if (_options.onSlowCall && took >= _options.slowCallThreshold)
        _options.onSlowCall(label, took);
}
