/*
 * Compares the right numbers the server grants the service account with the terminal's catalogue
 * of needed rights, then words the outcome in German. from normalises the numbers and sorts
 * catalogue rights into unreported and missing lists. summary looks only at the missing list and
 * the admin flag.
 */
#include "api/rights_report.h"

#include "api/userright_catalogue.h"

namespace {

bool isSupervisionRight(const Userright &right)
{
    return right.key().contains(QLatin1String("INCHARGEOFWORKGROUP"))
        || right.key().contains(QLatin1String("INCHARGEOFEMPLOYEE"));
}

} // namespace

RightsReport RightsReport::from(const QSet<QString> &grantedNumbers, bool isAdmin)
{
    // Trimmed and upper-cased so that " abc " and "ABC" both match the catalogue GUID, which is
    // upper-cased at the comparison too.
    QSet<QString> granted;
    for (const QString &number : grantedNumbers)
        granted.insert(number.trimmed().toUpper());

    RightsReport report;
    report._isAdmin = isAdmin;
    for (const Userright &right : UserrightCatalogue::all()) {
        // Unreported rights go to their own list and are never counted as missing. Supervision
        // rights are neither reported nor demanded.
        if (!right.reported())
            report._unreported.append(right);
        else if (!isSupervisionRight(right) && !granted.contains(right.guid().toUpper()))
            report._missing.append(right);
    }
    return report;
}

QString RightsReport::summary() const
{
    // With nothing missing, the admin wording comes first. An admin account that lacks rights
    // still gets the count sentence.
    if (_missing.isEmpty() && _isAdmin) {
        return QStringLiteral("Alle nötigen Rechte vorhanden — das Konto ist allerdings "
                              "Administrator und hat damit ohnehin alle.");
    }
    if (_missing.isEmpty())
        return QStringLiteral("Alle nötigen Rechte vorhanden.");
    if (_missing.size() == 1) {
        const Userright &right = _missing.first();
        return QStringLiteral("Ein Recht fehlt: %1 (%2)").arg(right.key(), right.description());
    }
    return QStringLiteral("%1 Rechte fehlen.").arg(_missing.size());
}
