#pragma once

#include "platform/battery_reading.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

/// The battery of a tablet or notebook, read every two minutes, so that the terminal screen
/// can warn before it runs empty. Emits `changed()` when the level or the mains state
/// differs from the previous reading; a desktop without battery never notifies.
class BatteryWatch : public QObject
{
    Q_OBJECT

public:
    /// One reading of the battery, none when there is none to read.
    using Reader = std::function<std::optional<BatteryReading>()>;

    static constexpr std::chrono::seconds refreshInterval{ 120 };
    /// At this level or below, on battery, the battery counts as low.
    static constexpr int lowLevel = 14;

    /// The platform's battery by default.
    explicit BatteryWatch(Reader reader = {}, QObject *parent = nullptr);

    /// A reading now, then one every two minutes.
    void start();
    void refresh();
    /// Stops the timer and lets the listeners go.
    void dispose();

    /// A reading exists, the device runs on battery and the level is at most `lowLevel`.
    bool isLow() const;
    const std::optional<BatteryReading> &reading() const { return _reading; }

Q_SIGNALS:
    void changed();

private:
    Reader _reader;
    QTimer _timer;
    std::optional<BatteryReading> _reading;
};

/// "Akku {level} % — bitte das Terminal ans Netz."
QString batteryWarningText(const BatteryReading &reading);
