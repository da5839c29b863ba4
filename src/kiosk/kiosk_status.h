#pragma once

#include "kiosk/kiosk_grade.h"

#include <QString>

/// What the platform offers for a device-level kiosk lock.
class KioskStatus
{
public:
    KioskStatus(bool deviceOwner, KioskGrade grade, bool supported);

    bool deviceOwner() const { return _deviceOwner; }
    KioskGrade grade() const { return _grade; }
    bool supported() const { return _supported; }

    /// "KioskStatus(deviceOwner: false, grade: none, supported: false)"
    QString toString() const;

    bool operator==(const KioskStatus &other) const = default;

private:
    bool _deviceOwner;
    KioskGrade _grade;
    bool _supported;
};
