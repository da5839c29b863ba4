#pragma once

#include <QList>

class Company;
struct StaffAccount;

/// Whose records a caller asks for: 0 only the own, 1 the own workgroup, 2 everybody.
class Visibility
{
public:
    /// Refuses a code other than 0, 1 or 2 with an `RpcError`.
    static QList<const StaffAccount *> of(
        const Company &company, const StaffAccount &caller, qint64 visibility);
};
