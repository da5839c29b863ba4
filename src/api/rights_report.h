#pragma once

#include "api/userright.h"

#include <QList>
#include <QSet>
#include <QString>

/// How the rights the server lists for the service account compare with what the terminal
/// needs.
class RightsReport
{
public:
    /// `grantedNumbers`: the right numbers the server lists for the account, in any case and
    /// with surrounding blanks. Rights for supervised groups and employees are never demanded.
    static RightsReport from(const QSet<QString> &grantedNumbers, bool isAdmin);

    /// Needed, reported rights the account lacks, in catalogue order.
    const QList<Userright> &missing() const { return _missing; }
    /// Catalogue rights the server does not list, so their presence cannot be checked.
    const QList<Userright> &unreported() const { return _unreported; }
    bool isAdmin() const { return _isAdmin; }

    bool isComplete() const { return _missing.isEmpty(); }
    /// One German sentence about the outcome.
    QString summary() const;

private:
    RightsReport() = default;

    QList<Userright> _missing;
    QList<Userright> _unreported;
    bool _isAdmin = false;
};
