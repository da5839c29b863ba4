#pragma once

#include <QString>

/// How far the platform can lock the device to the terminal. Desktop platforms offer no
/// device-level lock.
enum class KioskGrade { none };

/// "none"
QString kioskGradeName(KioskGrade grade);
