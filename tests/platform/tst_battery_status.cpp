/*
 * Checks BatteryStatus::readPowerSupply against a fake power-supply tree in a temporary folder,
 * with one subfolder per supply and one file per attribute. The rows fix how capacity and status
 * become level and plugged. The other tests show when no reading comes back: mains only, a
 * peripheral battery, a missing folder, or a battery without capacity.
 */
#include "platform/battery_status.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Attributes = QList<QPair<QString, QByteArray>>;

/// One supply folder as the kernel shows it: one small file per attribute, each ending in a
/// line break.
void addSupply(const QString &root, const QString &name, const Attributes &attributes)
{
    // QVERIFY here returns from this helper only; the caller goes on after the failure is
    // recorded.
    const QDir folder(QDir(root).filePath(name));
    QVERIFY(QDir().mkpath(folder.path()));
    for (const auto &[attribute, value] : attributes) {
        QFile file(folder.filePath(attribute));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line break is written as the kernel does, so the reader has to strip it before
        // parsing.
        file.write(value + '\n');
    }
}

} // namespace

class TestBatteryStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBattery_data();
    void readsBattery();
    void mainsOnlyMachineHasNoBattery();
    void missingFolderHasNoBattery();
    void batteryWithoutCapacityIsSkipped();
};

// A mains supply online at 1 is present in every row, yet Discharging and Unknown give plugged
// false. Plugged follows the battery status: true for Charging, Full and Not charging.
void TestBatteryStatus::readsBattery_data()
{
    QTest::addColumn<QByteArray>("capacity");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("plugged");
    QTest::newRow("discharging") << QByteArray("42") << QByteArray("Discharging") << 42 << false;
    QTest::newRow("charging") << QByteArray("13") << QByteArray("Charging") << 13 << true;
    QTest::newRow("full") << QByteArray("100") << QByteArray("Full") << 100 << true;
    QTest::newRow("not charging") << QByteArray("80") << QByteArray("Not charging") << 80 << true;
    QTest::newRow("unknown status") << QByteArray("60") << QByteArray("Unknown") << 60 << false;
}

void TestBatteryStatus::readsBattery()
{
    QFETCH(QByteArray, capacity);
    QFETCH(QByteArray, status);
    QFETCH(int, level);
    QFETCH(bool, plugged);
    QTemporaryDir root;
    addSupply(root.path(), QStringLiteral("AC"),
        { { QStringLiteral("type"), "Mains" }, { QStringLiteral("online"), "1" } });
    addSupply(root.path(), QStringLiteral("BAT0"),
        { { QStringLiteral("type"), "Battery" }, { QStringLiteral("capacity"), capacity },
            { QStringLiteral("status"), status } });

    // The root is passed in, so the test needs no real machine files.
    const std::optional<BatteryReading> reading = BatteryStatus::readPowerSupply(root.path());

    QVERIFY(reading.has_value());
    QCOMPARE(reading->level, level);
    QCOMPARE(reading->plugged, plugged);
}

void TestBatteryStatus::mainsOnlyMachineHasNoBattery()
{
    QTemporaryDir root;
    addSupply(root.path(), QStringLiteral("AC"),
        { { QStringLiteral("type"), "Mains" }, { QStringLiteral("online"), "1" } });
    // A wireless mouse reports a battery of its own type, not the device's.
    addSupply(root.path(), QStringLiteral("hidpp_battery_0"),
        { { QStringLiteral("type"), "Peripheral" }, { QStringLiteral("capacity"), "5" } });

    // A Peripheral supply with a capacity is not taken as the device battery.
    QCOMPARE(BatteryStatus::readPowerSupply(root.path()), std::nullopt);
}

void TestBatteryStatus::missingFolderHasNoBattery()
{
    QTemporaryDir root;
    // The root folder itself does not exist.
    QCOMPARE(BatteryStatus::readPowerSupply(root.filePath(QStringLiteral("power_supply"))),
        std::nullopt);
}

void TestBatteryStatus::batteryWithoutCapacityIsSkipped()
{
    QTemporaryDir root;
    addSupply(root.path(), QStringLiteral("BAT0"),
        { { QStringLiteral("type"), "Battery" }, { QStringLiteral("status"), "Unknown" } });
    QCOMPARE(BatteryStatus::readPowerSupply(root.path()), std::nullopt);

    addSupply(root.path(), QStringLiteral("BAT1"),
        { { QStringLiteral("type"), "Battery" }, { QStringLiteral("capacity"), "57" },
            { QStringLiteral("status"), "Discharging" } });
    // A battery without capacity is skipped without ending the search: adding BAT1 gives level 57,
    // not plugged.
    QCOMPARE(BatteryStatus::readPowerSupply(root.path()), (BatteryReading{ 57, false }));
}

QTEST_GUILESS_MAIN(TestBatteryStatus)
#include "tst_battery_status.moc"
