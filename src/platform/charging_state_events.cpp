/*
 * Turns D-Bus PropertiesChanged signals for the display device into chargingStateChanged whenever
 * its State property changes or is invalidated.
 */
#include "platform/charging_state_events.h"

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPropertiesChanged = QStringLiteral("PropertiesChanged");
const QString kState = QStringLiteral("State");

} // namespace

ChargingStateEvents::ChargingStateEvents(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , _bus(std::move(bus))
{
    // The match also holds while UPower is not (yet) running, and it ends with this object.
    _subscribed = _bus.isConnected()
        && _bus.connect(service(), displayDevicePath(), kPropertiesInterface, kPropertiesChanged,
            this, SLOT(_onPropertiesChanged(QString, QVariantMap, QStringList)));
}

void ChargingStateEvents::_onPropertiesChanged(
    const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    // The signal reports every interface on that path, so changes to others are dropped.
    if (interface != deviceInterface())
        return;
    if (changed.contains(kState) || invalidated.contains(kState))
        Q_EMIT chargingStateChanged();
}
