/*
 * Gives the German display label of each approval state. notSubmitted breaks out of the switch so
 * that it shares the fallback label after it, which an out-of-range enum value also reaches.
 */
#include "api/month_approval_state.h"

QString monthApprovalStateLabel(MonthApprovalState state)
{
    switch (state) {
    case MonthApprovalState::notSubmitted:
        break;
    case MonthApprovalState::confirmed:
        return QStringLiteral("Vom Mitarbeiter bestätigt");
    case MonthApprovalState::approved:
        return QStringLiteral("Vom Vorgesetzten genehmigt");
    case MonthApprovalState::accounted:
        return QStringLiteral("Abgerechnet");
    case MonthApprovalState::rejected:
        return QStringLiteral("Zurückgewiesen");
    }
    return QStringLiteral("Noch nicht bestätigt");
}
