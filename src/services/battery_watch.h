#pragma once

#include "platform/battery_reading.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ChargingStateEvents;

/// The battery of a tablet or notebook, read every two minutes and whenever UPower announces
/// a change of the charging state, so that the terminal screen can warn before it runs
/// empty. Emits `changed()` when the level or the mains state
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

    /// The platform's battery by default, its charging-state changes from the system bus.
    explicit BatteryWatch(Reader reader = {}, QObject *parent = nullptr);
    /// Charging-state changes from `bus` instead.
    BatteryWatch(Reader reader, QDBusConnection bus, QObject *parent = nullptr);
    ~BatteryWatch() override;

    /// A reading now, then one every two minutes and one on every change of the charging
    /// state.
    void start();
    void refresh();
    /// Stops the timer, ends the subscription and lets the listeners go.
    void dispose();

    /// A reading exists, the device runs on battery and the level is at most `lowLevel`.
    bool isLow() const;
    const std::optional<BatteryReading> &reading() const { return _reading; }

Q_SIGNALS:
    void changed();

private:
    Reader _reader;
    /// None for the system bus.
    std::optional<QDBusConnection> _bus;
    QTimer _timer;
    std::unique_ptr<ChargingStateEvents> _events;
    std::optional<BatteryReading> _reading;
};

/// "Akku {level} % — bitte das Terminal ans Netz."
QString batteryWarningText(const BatteryReading &reading);
