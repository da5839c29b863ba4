#pragma once

#include "api/http_answer.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// What the login of the service account gives: the bearer token and what its claims say
/// about the account and the token's lifetime.
class ServiceLogin
{
public:
    /// The server's answer to the login. Throws QvException (authentication) for any status
    /// but 200 and for an answer without a token.
    static ServiceLogin fromAnswer(const HttpAnswer &answer);

    const QString &token() const { return _token; }
    /// The claim `qvuser_nr`; empty when the token names none.
    const QString &serviceUserNr() const { return _serviceUserNr; }
    /// The claim `exp`; none when the token names none.
    const std::optional<QDateTime> &expiry() const { return _expiry; }

private:
    ServiceLogin() = default;

    QString _token;
    QString _serviceUserNr;
    std::optional<QDateTime> _expiry;
};
