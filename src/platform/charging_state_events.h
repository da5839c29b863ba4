#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

/// The charging-state changes that UPower announces for its display device (the combined
/// battery of the machine), so that a plugged or pulled mains cable shows at once and not
/// only at the next reading. Where the bus or UPower is missing, nothing is ever announced.
class ChargingStateEvents : public QObject
{
    Q_OBJECT

public:
    static QString service() { return QStringLiteral("org.freedesktop.UPower"); }
    static QString displayDevicePath()
    {
        return QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
    }
    static QString deviceInterface() { return QStringLiteral("org.freedesktop.UPower.Device"); }

    /// Listens on `bus`, the system bus in the terminal.
    explicit ChargingStateEvents(QDBusConnection bus, QObject *parent = nullptr);

    /// Whether the subscription could be made; false without a bus.
    bool isSubscribed() const { return _subscribed; }

Q_SIGNALS:
    void chargingStateChanged();

private Q_SLOTS:
    void _onPropertiesChanged(
        const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    QDBusConnection _bus;
    bool _subscribed = false;
};
