#include "services/battery_watch.h"

#include "platform/battery_status.h"
#include "platform/charging_state_events.h"

BatteryWatch::BatteryWatch(Reader reader, QObject *parent)
    : QObject(parent)
    , _reader(reader ? std::move(reader) : Reader(&BatteryStatus::read))
{
    _timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&_timer, &QTimer::timeout, this, &BatteryWatch::refresh);
}

BatteryWatch::BatteryWatch(Reader reader, QDBusConnection bus, QObject *parent)
    : BatteryWatch(std::move(reader), parent)
{
    _bus = std::move(bus);
}

BatteryWatch::~BatteryWatch() = default;

void BatteryWatch::start()
{
    refresh();
    _timer.start(refreshInterval);
    // Without a bus or UPower no event ever comes, and the timer alone keeps the reading.
    // The system bus is reached only now: connecting to it waits for the bus's answer, and
    // the watch is made before the first frame.
    _events = std::make_unique<ChargingStateEvents>(_bus ? *_bus : QDBusConnection::systemBus());
    connect(
        _events.get(), &ChargingStateEvents::chargingStateChanged, this, &BatteryWatch::refresh);
}

void BatteryWatch::refresh()
{
    std::optional<BatteryReading> reading = _reader();
    if (reading == _reading)
        return;
    _reading = reading;
    Q_EMIT changed();
}

void BatteryWatch::dispose()
{
    _timer.stop();
    _events.reset();
    disconnect(this, &BatteryWatch::changed, nullptr, nullptr);
}

bool BatteryWatch::isLow() const
{
    return _reading && !_reading->plugged && _reading->level <= lowLevel;
}

QString batteryWarningText(const BatteryReading &reading)
{
    return QStringLiteral("Akku %1 % — bitte das Terminal ans Netz.").arg(reading.level);
}
