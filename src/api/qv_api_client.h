#pragma once

#include "api/http_answer.h"
#include "api/service_login.h"
#include "config/ordered_json_object.h"
#include "config/terminal_settings.h"

#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonValue>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PendingLogin;
class QNetworkAccessManager;

/// How a `QvApiClient` is set up beyond its settings.
struct QvApiClientOptions
{
    using SlowCallHandler
        = std::function<void(const QString &label, std::chrono::milliseconds elapsed)>;

    /// The HTTP client to use; the client creates and owns one when none is given.
    QNetworkAccessManager *network = nullptr;
    /// Told about every `rpc` and `get` that took `slowCallThreshold` or longer, whether it
    /// succeeded or failed.
    SlowCallHandler onSlowCall = {};
    /// Limit of one HTTP exchange.
    std::chrono::milliseconds timeout{ 15000 };
    std::chrono::milliseconds slowCallThreshold{ 2000 };
};

/// The terminal's only way to the server: logs in with the service account, keeps its bearer
/// token, sends JSON-RPC calls and GET requests, and turns every failure into a QvException.
///
/// The settings are read afresh for every request, so a changed address, account or key
/// takes effect at the next request. Concurrent calls share the token and one pending login;
/// a 401 answer drops the token, logs in again and repeats the request once.
class QvApiClient : public QObject
{
    Q_OBJECT

public:
    using SettingsProvider = std::function<TerminalSettings()>;

    explicit QvApiClient(
        SettingsProvider settings, QvApiClientOptions options = {}, QObject *parent = nullptr);
    ~QvApiClient() override;

    /// Logs in with the service account and returns the token; joins a login that is
    /// already under way.
    QCoro::Task<QString> login();

    /// The `result` member of the answer; undefined when the answer has none. The parameters
    /// go out in the order they were given: the server may bind them by position.
    QCoro::Task<QJsonValue> rpc(QString method, OrderedJsonObject params = {});

    /// The decoded body of a GET on `path` (beginning with "/"); undefined when the body is
    /// empty or not JSON.
    QCoro::Task<QJsonValue> get(QString path, QMap<QString, QString> query = {});

    /// The raw answer of a login with the given account. The client's own token stays as it
    /// is; only transport failures throw.
    QCoro::Task<HttpAnswer> checkCredentials(QString user, QString password);

    /// Forgets the token, the service user number and any pending login.
    void invalidateSession();

    /// The service account's user number from the token's claim `qvuser_nr`; empty while no
    /// token names one.
    const QString &serviceUserNr() const { return _serviceUserNr; }

    /// When the current token expires, from its claim `exp`; none while no token names one.
    const std::optional<QDateTime> &tokenExpiry() const { return _tokenExpiry; }

    /// Ends the exchanges in flight and closes the HTTP client. The client is not used
    /// afterwards.
    void dispose();

private:
    QCoro::Task<ServiceLogin> _performLogin();
    QCoro::Task<QString> _currentToken();
    QCoro::Task<QJsonValue> _rpcCall(QString method, OrderedJsonObject params);
    QCoro::Task<HttpAnswer> _postRpc(QString token, QString method, OrderedJsonObject params);
    QCoro::Task<QJsonValue> _getCall(QString path, QMap<QString, QString> query);
    QCoro::Task<HttpAnswer> _sendGet(QString token, QString path, QMap<QString, QString> query);
    QCoro::Task<HttpAnswer> _exchange(QNetworkRequest request, QByteArray verb, QByteArray body);

    QNetworkRequest _request(const TerminalSettings &settings, const QUrl &url) const;
    QNetworkRequest _loginRequest(
        const TerminalSettings &settings, const QString &user, const QString &password) const;
    void _reportTiming(const QString &label, const QElapsedTimer &elapsed) const;

    SettingsProvider _settings;
    QvApiClientOptions _options;
    QPointer<QNetworkAccessManager> _network;
    bool _ownsNetwork = false;
    std::optional<QString> _token;
    std::shared_ptr<PendingLogin> _pendingLogin;
    qint64 _requestCounter = 0;
    QString _serviceUserNr;
    std::optional<QDateTime> _tokenExpiry;
};
