/*
 * Holds what the platform reports about a device-level kiosk lock. toString renders it as a log
 * line, writing both flags as "true" or "false" and the grade through kioskGradeName.
 */
#include "kiosk/kiosk_status.h"

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

KioskStatus::KioskStatus(bool deviceOwner, KioskGrade grade, bool supported)
    : _deviceOwner(deviceOwner)
    , _grade(grade)
    , _supported(supported)
{ }

QString KioskStatus::toString() const
{
    return QStringLiteral("KioskStatus(deviceOwner: %1, grade: %2, supported: %3)")
        .arg(flag(_deviceOwner), kioskGradeName(_grade), flag(_supported));
}
