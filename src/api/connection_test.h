#pragma once

#include "api/connection_test_result.h"
#include "config/terminal_settings.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QvApiClient;

/// Time limits and clock of a connection test.
struct ConnectionTestOptions
{
    /// Limit of the ping.
    std::chrono::milliseconds pingTimeout{ 10000 };
    /// Limit of every exchange of the server client (login, rights).
    std::chrono::milliseconds requestTimeout{ 15000 };
    /// Gives the ping its duration and the clock offset its "now".
    Clock clock;
};

/// Checks a settings record (not necessarily the saved one) against its server: does the
/// server answer at the address, does it accept the interface credentials and the service
/// account, and what does it say about the account, its rights, its version and its clock.
///
/// The test touches nothing of the running terminal: it works with its own HTTP client and
/// its own server client, both gone when it ends.
class ConnectionTest
{
public:
    /// Every expected failure ends in a result with a German message; only errors that are
    /// not a QvException (a fault in the code) pass on.
    static QCoro::Task<ConnectionTestResult> testConnection(
        TerminalSettings settings, ConnectionTestOptions options = {});

private:
    struct PingAnswer
    {
        int status = 0; // 0: no HTTP answer arrived
        QByteArray body;
    };

    static QCoro::Task<PingAnswer> _ping(QNetworkAccessManager *network, TerminalSettings settings,
        std::chrono::milliseconds timeout);
    static QCoro::Task<std::optional<RightsReport>> _readRights(QvApiClient *client, bool isAdmin);
    static QJsonObject _decodeJwtPayload(const QString &token);
    static std::optional<ConnectionTestResult::Duration> _clockOffset(
        const std::optional<QString> &serverTime, const QDateTime &now);
    static std::optional<QString> _slowHostHint(
        const QString &baseUrl, ConnectionTestResult::Duration duration);
    static QString _rejectedMessage(const TerminalSettings &settings);
};
