/*
 * Issues tokens on login and maps bearer tokens back to accounts. Both login() and holder() honour
 * the per-account failure count in _failures and the lock set in _locked. Counts and locks are
 * keyed by CompanyIds::key of the user number and live only as long as this object.
 */
#include "company/login_desk.h"

#include "company/api_answer.h"
#include "company/company_ids.h"
#include "company/company_state.h"
#include "company/password_hash.h"

#include <QJsonObject>

LoginDesk::LoginDesk(const CompanyState &state)
    : _state(state)
{ }

SimResponse LoginDesk::login(const SimRequest &request)
{
    const QString loginName = QString::fromUtf8(request.header("jwtusername")).trimmed();
    const QString password = QString::fromUtf8(request.header("jwtpassword"));
    // The password is taken untrimmed, and only the presence of its header is required, so an
    // empty password still reaches verification.
    if (loginName.isEmpty() || !request.hasHeader("jwtpassword"))
        return ApiAnswer::message(
            400, QStringLiteral("Missing headers jwtusername and jwtpassword."));

    const StaffAccount *account = _state.company().accountByLogin(loginName);
    // An unknown login gets the same text as a wrong password and increases no count.
    if (!account)
        return ApiAnswer::message(401, QStringLiteral("Wrong username or password."));
    const QString key = CompanyIds::key(account->userNr);
    // Checked before the password, so a locked account is refused even with the right password.
    if (_locked.contains(key))
        return ApiAnswer::message(
            401, QStringLiteral("The account is locked after too many failed logins."));

    if (!PasswordHash::verify(account->passwordHash, password)) {
        const int failures = ++_failures[key];
        // With loginTries at 3, wrong passwords leave 2, then 1, then 0, and reaching 0 locks the
        // account.
        const int left = _state.company().loginTries() - failures;
        if (left <= 0) {
            _locked.insert(key);
            return ApiAnswer::message(
                401, QStringLiteral("Wrong username or password. The account is now locked."));
        }
        return ApiAnswer::message(401,
            QStringLiteral(
                "Wrong username or password. %1 more tries before the account is locked.")
                .arg(left));
    }
    // A correct password resets the count, so only wrong passwords in a row lead to the lock.
    _failures.remove(key);
    const QByteArray token
        = _issuer.issue(*account, _state.now(), _state.company().tokenLifetime());
    return ApiAnswer::json(
        200, QJsonObject{ { QStringLiteral("token"), QString::fromLatin1(token) } });
}

const StaffAccount *LoginDesk::holder(const SimRequest &request) const
{
    const QByteArray header = request.header("authentication").trimmed();
    static const QByteArray scheme("bearer ");
    // The scheme word is matched case-insensitively, and something must follow it.
    if (header.size() <= scheme.size() || !header.first(scheme.size()).toLower().startsWith(scheme))
        return nullptr;
    const auto claims = _issuer.verify(header.mid(scheme.size()).trimmed(), _state.now());
    if (!claims)
        return nullptr;
    const StaffAccount *account = _state.company().account(claims->userNr);
    // A lock set after the token was issued also shuts out that token.
    if (!account || isLocked(account->userNr))
        return nullptr;
    return account;
}

bool LoginDesk::isLocked(const QString &userNr) const
{
    return _locked.contains(CompanyIds::key(userNr));
}
