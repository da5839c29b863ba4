#pragma once

#include "api/connection_failure.h"
#include "api/rights_report.h"

#include <QString>

#include <chrono>
#include <optional>

/// What a connection test found out about one settings record: whether the server answered,
/// whether it accepted the service account, and what it told about itself and the account.
class ConnectionTestResult
{
public:
    using Duration = std::chrono::milliseconds;

    /// Nothing reached, nothing known.
    ConnectionTestResult() = default;

    /// The server answered the ping with 200 or 401.
    bool reachable() const { return _reachable; }
    /// The service account was accepted.
    bool loginOk() const { return _loginOk; }
    /// Both of the above; then there is no message.
    bool isSuccess() const { return _reachable && _loginOk; }

    /// The ping's `version`.
    const std::optional<QString> &version() const { return _version; }
    /// The ping's `currentservertime`, as the server wrote it.
    const std::optional<QString> &serverTime() const { return _serverTime; }
    /// Terminal clock minus server clock; none when the server gave no time with a zone.
    const std::optional<Duration> &clockOffset() const { return _clockOffset; }
    /// The token's claim `qvusername`.
    const std::optional<QString> &userName() const { return _userName; }
    /// The token's claim `qvisadmin` reads "1".
    bool isAdmin() const { return _isAdmin; }
    /// The account's rights against the terminal's needs; none when the list was unreadable.
    const std::optional<RightsReport> &rights() const { return _rights; }
    /// The German sentence for the administrator when the test did not succeed.
    const std::optional<QString> &message() const { return _message; }
    /// What kept the test from succeeding; none on success.
    const std::optional<ConnectionFailure> &failure() const { return _failure; }
    /// From the ping request to its answer; only on success.
    const std::optional<Duration> &pingDuration() const { return _pingDuration; }
    /// Advice for a slow "localhost" address; only on success.
    const std::optional<QString> &slowHostHint() const { return _slowHostHint; }

    ConnectionTestResult withReachable(bool value) const;
    ConnectionTestResult withLoginOk(bool value) const;
    ConnectionTestResult withVersion(std::optional<QString> value) const;
    ConnectionTestResult withServerTime(std::optional<QString> value) const;
    ConnectionTestResult withClockOffset(std::optional<Duration> value) const;
    ConnectionTestResult withUserName(std::optional<QString> value) const;
    ConnectionTestResult withIsAdmin(bool value) const;
    ConnectionTestResult withRights(std::optional<RightsReport> value) const;
    /// What failed, with its sentence for the administrator.
    ConnectionTestResult withFailure(ConnectionFailure failure, QString message) const;
    ConnectionTestResult withPingDuration(std::optional<Duration> value) const;
    ConnectionTestResult withSlowHostHint(std::optional<QString> value) const;

private:
    bool _reachable = false;
    bool _loginOk = false;
    std::optional<QString> _version;
    std::optional<QString> _serverTime;
    std::optional<Duration> _clockOffset;
    std::optional<QString> _userName;
    bool _isAdmin = false;
    std::optional<RightsReport> _rights;
    std::optional<QString> _message;
    std::optional<ConnectionFailure> _failure;
    std::optional<Duration> _pingDuration;
    std::optional<QString> _slowHostHint;
};
