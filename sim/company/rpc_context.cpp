/*
 * Wraps one RPC call's parameter object, its caller and the company state, and gives handlers
 * typed readers plus right checks. The readers rely on the dispatcher having already checked the
 * JSON types, and only convert values. They raise RpcError with a German message for an unusable
 * date, zone, stamp or month, and Refusal when a named employee does not exist.
 */
#include "company/rpc_context.h"

#include "company/company_ids.h"
#include "company/company_state.h"
#include "company/refusal.h"
#include "company/rights_catalogue.h"
#include "company/rpc_error.h"
#include "company/server_time.h"

RpcContext::RpcContext(CompanyState &state, const StaffAccount &caller, const QJsonObject &params)
    : _state(state)
    , _caller(caller)
    , _params(params)
{ }

QString RpcContext::text(const QString &name) const
{
    return _params.value(name).toString();
}

qint64 RpcContext::integer(const QString &name) const
{
    // The value is read as a double because JSON numbers are doubles. The dispatcher admits only
    // whole numbers below 2^53, so this cast is exact. A missing member gives 0.
    return static_cast<qint64>(_params.value(name).toDouble());
}

bool RpcContext::boolean(const QString &name) const
{
    return _params.value(name).toBool();
}

QJsonObject RpcContext::object(const QString &name) const
{
    return _params.value(name).toObject();
}

QDate RpcContext::day(const QString &name) const
{
    const QDate day = ServerTime::parseDay(text(name));
    if (!day.isValid())
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("Ungültiges Datum \"%1\" für %2.").arg(text(name), name) };
    return day;
}

QTimeZone RpcContext::zone(const QString &name) const
{
    // The zone is looked up by its IANA id, such as "Europe/Berlin". An empty or unknown id gives
    // an invalid zone and an error.
    const QTimeZone zone(text(name).toUtf8());
    if (!zone.isValid())
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("Unbekannte Zeitzone \"%1\" für %2.").arg(text(name), name) };
    return zone;
}

QDateTime RpcContext::stamp(const QString &name, const QTimeZone &zone, bool optional) const
{
    // An empty optional stamp returns an invalid QDateTime, so handlers must test isValid.
    if (optional && text(name).isEmpty())
        return {};
    const QDateTime time = ServerTime::parseStamp(text(name), zone);
    if (!time.isValid())
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("Ungültige Stempelzeit \"%1\" für %2.").arg(text(name), name) };
    // Every stamp is moved into the company's zone, so stamps given in different zones compare on
    // one clock.
    return time.toTimeZone(_state.company().zone());
}

int RpcContext::month(const QString &yearName, const QString &monthName, int *year) const
{
    const qint64 y = integer(yearName);
    const qint64 m = integer(monthName);
    // For example, year 2024 with month 13 raises "Ungültiger Monat 13/2024.". The year leaves
    // through the out-pointer, which must not be null, and the month is the return value.
    if (y < 2000 || y > 2100 || m < 1 || m > 12)
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("Ungültiger Monat %1/%2.").arg(m).arg(y) };
    *year = int(y);
    return int(m);
}

const StaffAccount &RpcContext::employee(const QString &userNr) const
{
    const StaffAccount *account
        = CompanyIds::isEmpty(userNr) ? nullptr : _state.company().account(userNr);
    if (!account)
        throw Refusal{ QStringLiteral("Der Mitarbeiter %1 ist nicht vorhanden.").arg(userNr) };
    return *account;
}

void RpcContext::requireRight(const QString &key) const
{
    if (!_caller.hasRight(key))
        throw RpcError{ RpcError::missingRight, missingRightMessage(_caller, key) };
}

void RpcContext::requireFor(const QString &userNr, const QString &otherRight) const
{
    // The extra right is needed only when a real, different employee is named. Naming yourself, or
    // passing the empty id, needs only the method's own right.
    if (!otherRight.isEmpty() && !CompanyIds::isEmpty(userNr)
        && !CompanyIds::same(userNr, _caller.userNr))
        requireRight(otherRight);
}

// This is static so that RestResources can build the same 403 text for REST callers.
QString RpcContext::missingRightMessage(const StaffAccount &account, const QString &key)
{
    return QStringLiteral("Dem Konto %1 fehlt das Recht %2 (right_nr: %3).")
        .arg(account.loginName, key, RightsCatalogue::guidOf(key));
}
