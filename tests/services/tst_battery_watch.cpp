/*
 * Tests BatteryWatch, which reads a battery through a supplied function and emits changed when the
 * reading differs. The reading function returns the member _reading, which init clears before
 * every test, so each test sets the battery it wants. Tests of the charging-state path run on a
 * private D-Bus bus. There a second connection owns ChargingStateEvents::service() and sends
 * PropertiesChanged signals through announce. The reads counter shows whether such a signal made
 * the watch read again, and settle must run between start and announce so the watch's subscription
 * is in place.
 */
#include "platform/charging_state_events.h"
#include "services/battery_watch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// These name two connections to the same private bus: one for the watch and one posing as UPower.
const QString kWatchBus = QStringLiteral("battery-watch");
const QString kUPowerBus = QStringLiteral("fake-upower");

} // namespace

class TestBatteryWatch : public QObject
{
    Q_OBJECT

private:
    std::optional<BatteryReading> _reading;
    QProcess _busDaemon;

    std::unique_ptr<BatteryWatch> watch()
    {
        return std::make_unique<BatteryWatch>([this] { return _reading; });
    }

    /// A watch that hears charging-state changes on the private bus and counts its reads
    /// in `reads`.
    std::unique_ptr<BatteryWatch> busWatch(int &reads)
    {
        return std::make_unique<BatteryWatch>(
            [this, &reads] {
                // Counting happens inside the reading function, so `reads` says how often the
                // watch read, whatever caused it.
                ++reads;
                return _reading;
            },
            QDBusConnection(kWatchBus));
    }

    /// What UPower sends when properties of a device change.
    static void announce(const QString &interface, const QVariantMap &changed,
        const QString &path = ChargingStateEvents::displayDevicePath())
    {
        QDBusMessage signal = QDBusMessage::createSignal(path,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        // The arguments follow the PropertiesChanged signature: interface name, changed
        // properties, and an empty list of invalidated ones.
        signal << interface << changed << QStringList();
        QDBusConnection(kUPowerBus).send(signal);
    }

    /// A round trip on the watch's bus: the daemon has then taken every subscription the
    /// watch sent before.
    static void settle()
    {
        // serviceOwner is a blocking call. The bus handles this connection's messages in order, so
        // its reply comes after every earlier message.
        QDBusConnection(kWatchBus).interface()->serviceOwner(ChargingStateEvents::service());
    }

    static QVariantMap state(uint value) { return { { QStringLiteral("State"), value } }; }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { _reading.reset(); }

    void isLow_data();
    void isLow();
    void noBatteryNeverNotifies();
    void notifiesOnlyOnChange();
    void warningText();
    void chargingStateChangeReadsAtOnce();
    void onlyTheDisplayDevicesStateCounts();
    void disposeEndsTheSubscription();
    void withoutBusOnlyTheTimerReads();
};

void TestBatteryWatch::initTestCase()
{
    // A private bus with a stand-in for UPower, so that the test neither needs nor touches
    // the machine's system bus.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon fehlt");
    // --print-address=1 writes the bus address to standard output, which is read below until a
    // full line has arrived.
    _busDaemon.start(daemon,
        { QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    QVERIFY(_busDaemon.waitForStarted());
    QByteArray address;
    while (!address.contains('\n')) {
        QVERIFY2(_busDaemon.waitForReadyRead(10000), "dbus-daemon nennt keine Adresse");
        address += _busDaemon.readAllStandardOutput();
    }
    const QString bus = QString::fromUtf8(address.trimmed());
    QVERIFY(QDBusConnection::connectToBus(bus, kWatchBus).isConnected());
    const QDBusConnection upower = QDBusConnection::connectToBus(bus, kUPowerBus);
    QVERIFY(upower.isConnected());
    // The UPower connection takes the service name on the private bus, so announced signals come
    // from that name's owner.
    QVERIFY(QDBusConnection(kUPowerBus).registerService(ChargingStateEvents::service()));
}

void TestBatteryWatch::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(kWatchBus);
    QDBusConnection::disconnectFromBus(kUPowerBus);
    // The daemon ran with --nofork, so it is this QProcess and must be stopped here.
    if (_busDaemon.state() != QProcess::NotRunning) {
        _busDaemon.terminate();
        _busDaemon.waitForFinished();
    }
}

void TestBatteryWatch::isLow_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<bool>("low");
    // The low mark lies between 15 and 14 percent on battery. A plugged-in battery is not low even
    // at 5 percent.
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

    // With no reading, start and refresh emit nothing and isLow stays false.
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
    // The second refresh finds the same reading, so only one changed is counted.
    battery->refresh();
    QCOMPARE(changed.size(), 1);

    _reading = BatteryReading{ 80, true };
    battery->refresh();
    _reading = BatteryReading{ 79, true };
    battery->refresh();
    _reading.reset();
    battery->refresh();
    // Plugging in, one percent less and losing the battery each differ from the previous reading,
    // giving 1 + 3 = 4 signals.
    QCOMPARE(changed.size(), 4);

    battery->dispose();
    _reading = BatteryReading{ 50, false };
    // After dispose, a refresh with a new reading emits nothing more.
    battery->refresh();
    QCOMPARE(changed.size(), 4);
}

void TestBatteryWatch::warningText()
{
    QCOMPARE(batteryWarningText(BatteryReading{ 12, false }),
        QStringLiteral("Akku 12 % — bitte das Terminal ans Netz."));
}

void TestBatteryWatch::chargingStateChangeReadsAtOnce()
{
    _reading = BatteryReading{ 12, false };
    int reads = 0;
    const auto battery = busWatch(reads);
    QSignalSpy changed(battery.get(), &BatteryWatch::changed);
    battery->start();
    QCOMPARE(changed.size(), 1);
    QVERIFY(battery->isLow());
    // Without settle, the signal could reach the bus before the watch's subscription and be
    // missed.
    settle();

    // The mains cable goes in: UPower says "charging" (1) long before the next reading.
    _reading = BatteryReading{ 12, true };
    announce(ChargingStateEvents::deviceInterface(), state(1));

    QVERIFY(changed.wait());
    QCOMPARE(battery->reading(), _reading);
    QVERIFY(!battery->isLow());
    // That is one read at start and one on the signal.
    QCOMPARE(reads, 2);
    battery->dispose();
}

void TestBatteryWatch::onlyTheDisplayDevicesStateCounts()
{
    int reads = 0;
    const auto battery = busWatch(reads);
    battery->start();
    QCOMPARE(reads, 1);
    settle();

    // The first three signals are to be ignored: another property than State, another interface,
    // and the State of another device path.
    announce(ChargingStateEvents::deviceInterface(), { { QStringLiteral("Percentage"), 55.0 } });
    announce(QStringLiteral("org.freedesktop.UPower"), state(2));
    announce(ChargingStateEvents::deviceInterface(), state(2),
        QStringLiteral("/org/freedesktop/UPower/devices/line_power_AC"));
    // Signals arrive in the order sent: once this one is read, the others were passed over.
    announce(ChargingStateEvents::deviceInterface(), state(2));

    QTRY_COMPARE(reads, 2);
    QCOMPARE(reads, 2);
    battery->dispose();
}

void TestBatteryWatch::disposeEndsTheSubscription()
{
    int disposedReads = 0;
    // The disposed watch is started first, so its subscription reached the bus before the running
    // one's, and settle covers both.
    const auto disposed = busWatch(disposedReads);
    disposed->start();
    disposed->dispose();
    int runningReads = 0;
    const auto running = busWatch(runningReads);
    running->start();
    settle();

    announce(ChargingStateEvents::deviceInterface(), state(4));

    // The running watch hears the change; by then the disposed one would have, too.
    QTRY_COMPARE(runningReads, 2);
    // This is still just the read from start.
    QCOMPARE(disposedReads, 1);
    running->dispose();
}

void TestBatteryWatch::withoutBusOnlyTheTimerReads()
{
    // This connection name was never connected, so subscribing fails.
    const ChargingStateEvents events(QDBusConnection(QStringLiteral("kein-bus")));
    QVERIFY(!events.isSubscribed());

    _reading = BatteryReading{ 40, false };
    const auto battery = std::make_unique<BatteryWatch>(
        [this] { return _reading; }, QDBusConnection(QStringLiteral("kein-bus")));
    QSignalSpy changed(battery.get(), &BatteryWatch::changed);
    battery->start();

    // The initial read still happens and emits changed once.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(battery->reading(), _reading);
    battery->dispose();
}

QTEST_GUILESS_MAIN(TestBatteryWatch)
#include "tst_battery_watch.moc"
