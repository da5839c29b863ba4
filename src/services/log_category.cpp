/*
 * Gives each log category the fixed German tag that is written into log lines.
 */
#include "services/log_category.h"

QString tag(LogCategory category)
{
    switch (category) {
    case LogCategory::admin:
        return QStringLiteral("ADMIN");
    case LogCategory::connection:
        return QStringLiteral("VERBIND");
    case LogCategory::error:
        return QStringLiteral("FEHLER");
    case LogCategory::identify:
        return QStringLiteral("ANMELD");
    case LogCategory::punch:
        return QStringLiteral("BUCHUNG");
    case LogCategory::system:
        return QStringLiteral("SYSTEM");
    }
    // Reached only by a value outside the enumerators, which gets an empty tag.
    return QString();
}
