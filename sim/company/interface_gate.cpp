/*
 * Checks each request against the company's optional Basic login and API key, and answers 401 for
 * the first check that fails. Basic is checked before the key, so a request that lacks both gets
 * the login message. Credentials that pass are remembered as digests in _accepted, so only the
 * first request carrying a given secret pays for the slow hash check.
 */
#include "company/interface_gate.h"

#include "company/api_answer.h"
#include "company/company.h"
#include "company/password_hash.h"

#include <QCryptographicHash>

InterfaceGate::InterfaceGate(const Company &company)
    : _company(company)
{ }

std::optional<SimResponse> InterfaceGate::refuse(const SimRequest &request) const
{
    if (!_company.basicUser().isEmpty()) {
        const QByteArray header = request.header("Authorization").trimmed();
        const QByteArray prefix("basic ");
        QString credentials;
        if (header.toLower().startsWith(prefix)) {
            const auto decoded = QByteArray::fromBase64Encoding(
                header.mid(prefix.size()).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                credentials = QString::fromUtf8(*decoded);
        }
        // The credentials are split at the first colon, so the user name cannot contain a colon
        // but the password can. A missing or undecodable header leaves the text empty, which fails
        // here.
        const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
        if (colon < 0 || credentials.left(colon) != _company.basicUser()
            || !_verified(_company.basicPasswordHash(), credentials.mid(colon + 1).toUtf8()))
            return ApiAnswer::message(401, QStringLiteral("Unauthorized: API login required."));
    }
    if (!_company.apiKeyHash().isEmpty()
        && !_verified(_company.apiKeyHash(), request.header("apikey")))
        return ApiAnswer::message(401, QStringLiteral("Unauthorized: API key required."));
    return std::nullopt;
}

bool InterfaceGate::_verified(const QString &hash, const QByteArray &presented) const
{
    if (presented.isEmpty())
        return false;
    // The stored hash is part of the digest, so the same secret checked against a different hash
    // is a separate cache entry. Only successful checks are cached.
    const QByteArray digest
        = QCryptographicHash::hash(hash.toUtf8() + '\n' + presented, QCryptographicHash::Sha256);
    if (_accepted.contains(digest))
        return true;
    if (!PasswordHash::verify(hash, QString::fromUtf8(presented)))
        return false;
    _accepted.insert(digest);
    return true;
}
