/*
 * Reads the battery from the Linux sysfs power-supply class or from the Windows system power
 * status, and gives none on other platforms or when no usable reading exists.
 */
#include "platform/battery_status.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

/// One attribute file of a supply, trimmed; "" when it cannot be read.
QString attribute(const QDir &supply, const QString &name)
{
    QFile file(supply.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Attribute files are one short line; the limit guards against a stray large file.
    return QString::fromUtf8(file.read(256)).trimmed();
}

} // namespace

std::optional<BatteryReading> BatteryStatus::read()
{
#ifdef Q_OS_WIN
    return _readWindowsPowerStatus();
#elif defined(Q_OS_LINUX)
    return readPowerSupply(defaultPowerSupplyDirectory());
#else
    return std::nullopt;
#endif
}

QString BatteryStatus::defaultPowerSupplyDirectory()
{
    return QStringLiteral("/sys/class/power_supply");
}

std::optional<BatteryReading> BatteryStatus::readPowerSupply(const QString &directory)
{
    const QDir root(directory);
    // Sorted by name so that, with several batteries, each call picks the same one.
    const QStringList supplies = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : supplies) {
        const QDir supply(root.filePath(name));
        // Mains adapters and other supplies that are not batteries are skipped.
        if (attribute(supply, QStringLiteral("type")) != u"Battery")
            continue;
        bool ok = false;
        const int capacity = attribute(supply, QStringLiteral("capacity")).toInt(&ok);
        // A battery without a readable capacity does not end the search; the next supply is tried.
        if (!ok || capacity < 0)
            continue;
        const QString status = attribute(supply, QStringLiteral("status"));
        const bool plugged
            = status == u"Charging" || status == u"Full" || status == u"Not charging";
        // Capacity is clamped, so a reported 103 gives 100.
        return BatteryReading{ qMin(capacity, 100), plugged };
    }
    return std::nullopt;
}

#ifdef Q_OS_WIN
std::optional<BatteryReading> BatteryStatus::_readWindowsPowerStatus()
{
    SYSTEM_POWER_STATUS status;
    if (!GetSystemPowerStatus(&status))
        return std::nullopt;
    // 128: no system battery; 255: status unknown.
    if (status.BatteryFlag == 128 || status.BatteryFlag == 255 || status.BatteryLifePercent > 100)
        return std::nullopt;
    // Only an ACLineStatus of 1 counts as plugged in.
    return BatteryReading{ status.BatteryLifePercent, status.ACLineStatus == 1 };
}
#endif
