#pragma once

#include "platform/battery_reading.h"

#include <QString>

#include <optional>

/// The battery of the device as the operating system reports it. A machine without battery,
/// and one whose battery cannot be read, gives none.
class BatteryStatus
{
public:
    /// The platform's reading: the power-supply class on Linux, the system power status on
    /// Windows, none elsewhere.
    static std::optional<BatteryReading> read();

    /// Reads a Linux power-supply directory (normally /sys/class/power_supply): the first
    /// supply of type "Battery" that reports a capacity, its "status" telling whether the
    /// device is plugged in.
    static std::optional<BatteryReading> readPowerSupply(const QString &directory);

    static QString defaultPowerSupplyDirectory();

private:
#ifdef Q_OS_WIN
    static std::optional<BatteryReading> _readWindowsPowerStatus();
#endif
};
