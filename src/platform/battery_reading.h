#pragma once

/// One reading of the device's battery.
struct BatteryReading
{
    /// Charge in percent.
    int level = 0;
    /// On mains power: charging, full, or connected without charging.
    bool plugged = false;

    friend bool operator==(const BatteryReading &, const BatteryReading &) = default;
};
