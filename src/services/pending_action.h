#pragma once

#include <QString>

/// Which booking a queued punch stands for.
enum class PendingAction { come, leave, pause };

/// The action whose name equals `name`; any other text, and "", gives `come`.
PendingAction pendingActionFromName(const QString &name);
/// "come", "leave" or "pause": the form kept in the store.
QString pendingActionName(PendingAction action);
/// "Kommt", "Geht" or "Pause": the form in log lines and lists.
QString pendingActionLabel(PendingAction action);
