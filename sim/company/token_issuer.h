#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

struct StaffAccount;

/// Issues and checks the bearer tokens: JSON Web Tokens signed with HMAC-SHA256 under a key
/// that is new on every start, so a token of an earlier run is foreign.
class TokenIssuer
{
public:
    struct Claims
    {
        QString userNr;
        QString username;
        bool isAdmin = false;
        QDateTime expires;
    };

    TokenIssuer();

    QByteArray issue(
        const StaffAccount &account, const QDateTime &now, std::chrono::minutes lifetime) const;
    /// The claims of a token this issuer signed and that has not expired at `now`.
    std::optional<Claims> verify(QByteArrayView token, const QDateTime &now) const;

private:
    QByteArray _sign(QByteArrayView data) const;

    QByteArray _key;
};
