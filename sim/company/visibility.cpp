/*
 * Filters company.accounts() by a visibility code and returns pointers into that list, in its
 * order. Codes outside 0 to 2 are refused before any filtering.
 */
#include "company/visibility.h"

#include "company/company.h"
#include "company/rpc_error.h"

QList<const StaffAccount *> Visibility::of(
    const Company &company, const StaffAccount &caller, qint64 visibility)
{
    if (visibility < 0 || visibility > 2)
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("Unbekannte Sichtbarkeit %1 (0, 1 oder 2).").arg(visibility) };
    QList<const StaffAccount *> visible;
    for (const StaffAccount &account : company.accounts()) {
        const bool own = &account == &caller || account.userNr == caller.userNr;
        // An account is the caller's own by identity or by equal userNr. A caller with an empty
        // workgroup gets only its own accounts under code 1.
        const bool group = !caller.workgroup.isEmpty() && account.workgroup == caller.workgroup;
        if (visibility == 2 || own || (visibility == 1 && group))
            visible.append(&account);
    }
    return visible;
}
