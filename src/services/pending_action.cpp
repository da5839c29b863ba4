/*
 * Converts queued-punch actions between the enum, their stored names and their display labels; any
 * unknown name falls back to come.
 */
#include "services/pending_action.h"

PendingAction pendingActionFromName(const QString &name)
{
    if (name == QLatin1String("leave"))
        return PendingAction::leave;
    if (name == QLatin1String("pause"))
        return PendingAction::pause;
    return PendingAction::come;
}

QString pendingActionName(PendingAction action)
{
    // A value outside the three cases, which a cast from an integer can produce, leaves the switch
    // and is named come below.
    switch (action) {
    case PendingAction::come:
        return QStringLiteral("come");
    case PendingAction::leave:
        return QStringLiteral("leave");
    case PendingAction::pause:
        return QStringLiteral("pause");
    }
    return QStringLiteral("come");
}

QString pendingActionLabel(PendingAction action)
{
    // Same fallback as the name: a value outside the three cases is labelled Kommt.
    switch (action) {
    case PendingAction::come:
        return QStringLiteral("Kommt");
    case PendingAction::leave:
        return QStringLiteral("Geht");
    case PendingAction::pause:
        return QStringLiteral("Pause");
    }
    return QStringLiteral("Kommt");
}
