/*
 * Converts between the server's stampmode codes 0 to 2 and StampMode, and names each mode in
 * German. Any other code becomes unknown, which maps back to -1.
 */
#include "api/stamp_mode.h"

StampMode stampModeFromCode(int code)
{
    switch (code) {
    case 0:
        return StampMode::work;
    case 1:
        return StampMode::breakTime;
    case 2:
        return StampMode::errand;
    default:
        return StampMode::unknown;
    }
}

int stampModeCode(StampMode mode)
{
    switch (mode) {
    case StampMode::work:
        return 0;
    case StampMode::breakTime:
        return 1;
    case StampMode::errand:
        return 2;
    case StampMode::unknown:
        break;
    }
    return -1;
}

QString stampModeLabel(StampMode mode)
{
    switch (mode) {
    case StampMode::work:
        return QStringLiteral("Arbeitszeit");
    case StampMode::breakTime:
        return QStringLiteral("Pause");
    case StampMode::errand:
        return QStringLiteral("Dienstgang");
    case StampMode::unknown:
        break;
    }
    // Reached for unknown, so every mode has some label to display, unlike an unknown device.
    return QStringLiteral("Unbekannt");
}
