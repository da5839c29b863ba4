#include "services/battery_watch.h"

#include <QSignalSpy>
#include <QTest>

class TestBatteryWatch : public QObject
{
    Q_OBJECT

private:
    std::optional<BatteryReading> _reading;

    std::unique_ptr<BatteryWatch> watch()
    {
        return std::make_unique<BatteryWatch>([this] { return _reading; });
    }

private Q_SLOTS:
    void init() { _reading.reset(); }

    void isLow_data();
    void isLow();
    void noBatteryNeverNotifies();
    void notifiesOnlyOnChange();
    void warningText();
};

void TestBatteryWatch::isLow_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<bool>("low");
    QTest::newRow("15 % on battery") << 15 << false << false;
    QTest::newRow("14 % on battery") << 14 << false << true;
    QTest::newRow("0 % on battery") << 0 << false << true;
    QTest::newRow("5 % charging") << 5 << true << false;
}

void TestBatteryWatch::isLow()
{
    QFETCH(int, level);
    QFETCH(bool, plugged);
    QFETCH(bool, low);
    _reading = BatteryReading{ level, plugged };
    const auto battery = watch();

    battery->start();

    QCOMPARE(battery->isLow(), low);
    QCOMPARE(battery->reading(), _reading);
}

void TestBatteryWatch::noBatteryNeverNotifies()
{
    const auto battery = watch();
    QSignalSpy changed(battery.get(), &BatteryWatch::changed);

    battery->start();
    battery->refresh();

    QCOMPARE(changed.size(), 0);
    QCOMPARE(battery->reading(), std::nullopt);
    QVERIFY(!battery->isLow());
}

void TestBatteryWatch::notifiesOnlyOnChange()
{
    _reading = BatteryReading{ 80, false };
    const auto battery = watch();
    QSignalSpy changed(battery.get(), &BatteryWatch::changed);

    battery->refresh();
    battery->refresh();
    QCOMPARE(changed.size(), 1);

    _reading = BatteryReading{ 80, true };
    battery->refresh();
    _reading = BatteryReading{ 79, true };
    battery->refresh();
    _reading.reset();
    battery->refresh();
    QCOMPARE(changed.size(), 4);

    battery->dispose();
    _reading = BatteryReading{ 50, false };
    battery->refresh();
    QCOMPARE(changed.size(), 4);
}

void TestBatteryWatch::warningText()
{
    QCOMPARE(batteryWarningText(BatteryReading{ 12, false }),
        QStringLiteral("Akku 12 % — bitte das Terminal ans Netz."));
}

QTEST_GUILESS_MAIN(TestBatteryWatch)
#include "tst_battery_watch.moc"
