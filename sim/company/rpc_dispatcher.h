#pragma once

#include "company/rpc_method.h"
#include "http/sim_exchange.h"

#include <QHash>
#include <QStringList>

class CompanyState;
struct StaffAccount;

/// JSON-RPC 2.0 on /api/jsonrpc: reads the envelope, finds the method in its table, checks
/// the parameters and rights, and wraps the result or the error.
class RpcDispatcher
{
public:
    /// Aborts on a right the catalogue does not know: the table is part of the program.
    void add(RpcMethod method);
    QStringList methods() const;
    SimResponse dispatch(
        const QByteArray &body, CompanyState &state, const StaffAccount &caller) const;

private:
    QHash<QString, RpcMethod> _methods;
};
