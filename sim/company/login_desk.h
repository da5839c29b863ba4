#pragma once

#include "company/token_issuer.h"
#include "http/sim_exchange.h"

#include <QHash>
#include <QSet>

class CompanyState;
struct StaffAccount;

/// The login of the interface: POST /api/login with the headers `jwtusername` and
/// `jwtpassword` yields a token. Counts wrong passwords per account, names the tries left
/// in its refusal and locks the account after the last one. Also checks the bearer tokens.
class LoginDesk
{
public:
    explicit LoginDesk(const CompanyState &state);

    SimResponse login(const SimRequest &request);
    /// The account named by a valid, unexpired token of this run in the `authentication`
    /// header ("bearer {token}"); null for a missing, foreign or expired token.
    const StaffAccount *holder(const SimRequest &request) const;
    bool isLocked(const QString &userNr) const;

private:
    const CompanyState &_state;
    TokenIssuer _issuer;
    QHash<QString, int> _failures; // user key → wrong passwords in a row
    QSet<QString> _locked;
};
