#include "services/battery_watch.h"

#include "platform/battery_status.h"

BatteryWatch::BatteryWatch(Reader reader, QObject *parent)
    : QObject(parent)
    , _reader(reader ? std::move(reader) : Reader(&BatteryStatus::read))
{
    _timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&_timer, &QTimer::timeout, this, &BatteryWatch::refresh);
}

void BatteryWatch::start()
{
    refresh();
    _timer.start(refreshInterval);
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
