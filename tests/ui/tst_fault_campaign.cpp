#include "api/qv_api_client.h"
#include "api/worktimestamp_pair.h"
#include "demo_terminal.h"
#include "fault_proxy.h"
#include "punch_test_support.h"
#include "services/connection_monitor.h"
#include "services/loading_monitor.h"
#include "services/punch_queue.h"
#include "sim_server_process.h"
#include "util/blocking_wait.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;
using Fault = FaultProxy::Fault;

namespace {

constexpr int kPunches = 200;
/// Taps lie apart by more than the minute within which a leave after a come is refused.
constexpr int kShortestTapGapSeconds = 61;
/// Ticks of the main thread; a longer gap means the terminal did not answer input.
constexpr auto kTick = 50ms;

const QList<Fault> kFaults{ Fault::latency, Fault::hang, Fault::reset, Fault::truncate,
    Fault::error500, Fault::error502, Fault::unauthorized, Fault::trickle };

enum class Outcome { booked, queued, failed };

/// One tap on "Kommt" or "Geht" and what the screen said about it.
struct Tap
{
    QString userNr;
    QString second;
    Outcome outcome;
};

quint32 campaignSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("QV_FAULT_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::system()->generate();
}

/// A stamp's wall-clock second, as the server and the tap both name it.
QString secondOf(const QDateTime &time)
{
    return QDateTime(time.date(), time.time()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace

class TestFaultCampaign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    /// Punches through the screen while the network fails at random, then heals: every
    /// punch shown as booked or "vorgemerkt" is on the server exactly once with its tap
    /// time, none shown as failed is, and the screen never stopped answering for a second.
    void everyPunchArrivesOnceThroughFaults();

private:
    void _switchFault();
    void _advanceClock();
    /// Runs the event loop until the screen shows the employee; false when the
    /// identification failed.
    bool _identify(int staffNumber);
    std::optional<Tap> _punch();
    /// Sends the queue as the terminal does when its connection check succeeds, until it is
    /// empty; false when it is not after a while.
    bool _drainQueue();
    /// How often the server holds a stamp at each second of the campaign, per user number.
    QHash<QString, int> _serverStamps(const QStringList &userNrs);
    bool _hasPending(const QString &userNr) const;

    QRandomGenerator _random;
    std::unique_ptr<SimServerProcess> _sim;
    std::unique_ptr<FaultProxy> _proxy;
    std::unique_ptr<DemoTerminal> _terminal;
    QDateTime _start;
    QHash<QString, int> _restarts;
    QTimer _ticker;
    QElapsedTimer _sinceTick;
    qint64 _longestGapMs = 0;
};

void TestFaultCampaign::init()
{
    const quint32 seed = campaignSeed();
    qInfo("Seed %u (QV_FAULT_SEED=%u wiederholt den Lauf)", seed, seed);
    _random.seed(seed);
    _start = DemoTerminal::wednesdayNoon();
    _sim = std::make_unique<SimServerProcess>(SimServerProcess::Options{ .keepsStamps = true });
    QString error;
    QVERIFY2(_sim->start(_start, &error), qPrintable(error));
    _proxy = std::make_unique<FaultProxy>(_sim->port());
    QVERIFY(_proxy->listen());
    _terminal = DemoTerminal::attach(_proxy->baseUrl(), _start);
    QVERIFY(_terminal->open(_terminal->baseSettings()));

    _longestGapMs = 0;
    _ticker.setInterval(kTick);
    _ticker.callOnTimeout(
        this, [this] { _longestGapMs = std::max(_longestGapMs, _sinceTick.restart()); });
    _sinceTick.start();
    _ticker.start();
}

void TestFaultCampaign::cleanup()
{
    _ticker.stop();
    _terminal.reset();
    _proxy.reset();
    _sim.reset();
}

void TestFaultCampaign::_switchFault()
{
    if (_random.bounded(100) >= 30) {
        return;
    }
    const int pick = int(_random.bounded(quint32(kFaults.size() + 1)));
    if (pick == kFaults.size()) {
        // A server update: the next punches meet a server that is gone, then it is back
        // with its stamps.
        ++_restarts[QStringLiteral("restart")];
        QVERIFY(_sim->stop());
        return;
    }
    const Fault fault = kFaults[pick];
    const bool slow = fault == Fault::hang || fault == Fault::trickle;
    _proxy->setLatency(std::chrono::milliseconds(50 + _random.bounded(400)));
    // The booking asks for the status, books and asks again: the fault may meet any of them.
    _proxy->setFault(fault, slow ? 1 : 1 + int(_random.bounded(3)), int(_random.bounded(3)));
}

void TestFaultCampaign::_advanceClock()
{
    _terminal->clock().advance(std::chrono::seconds(kShortestTapGapSeconds + _random.bounded(60)));
    if (!_sim->running()) {
        if (_random.bounded(3) != 0) {
            return;
        }
        QString error;
        QVERIFY2(_sim->start(_terminal->clock().now(), &error), qPrintable(error));
        return;
    }
    QVERIFY(_sim->setClock(_terminal->clock().now()));
}

bool TestFaultCampaign::_identify(int staffNumber)
{
    TerminalPageState &state = _terminal->state();
    state.clearInput();
    _terminal->typeAndEnter(QString::number(staffNumber));
    const bool settled = QTest::qWaitFor(
        [&state] { return !state.busy() && (state.employee() || state.feedback()); }, 30000);
    // What the employee view loads besides is done, so that a fault set now meets the
    // booking's requests.
    return settled && state.employee() && state.employee()->persnr() == staffNumber
        && QTest::qWaitFor([&state] { return !state.loading().isLoading(); }, 30000);
}

std::optional<Tap> TestFaultCampaign::_punch()
{
    TerminalPageState &state = _terminal->state();
    const PresenceState presence = state.status()->presenceState();
    const char *button = presence == PresenceState::absent ? "punchCome"
        : presence == PresenceState::present               ? "punchLeave"
                                                           : nullptr;
    if (!button || !_terminal->tap(button)) {
        return std::nullopt;
    }
    Tap tap{ state.employee()->userNr(), secondOf(_terminal->clock().now()), Outcome::failed };
    if (!_terminal->waitForFeedback(30000)) {
        qWarning("Keine Rückmeldung auf die Buchung");
        return tap;
    }
    const TerminalFeedback &feedback = *state.feedback();
    if (!feedback.isError()) {
        tap.outcome = feedback.message().contains(QLatin1String("vorgemerkt")) ? Outcome::queued
                                                                               : Outcome::booked;
    }
    return tap;
}

bool TestFaultCampaign::_hasPending(const QString &userNr) const
{
    const QList<PendingPunch> pending = _terminal->services().queue().pending();
    return std::any_of(pending.cbegin(), pending.cend(),
        [&userNr](const PendingPunch &punch) { return punch.userNr() == userNr; });
}

bool TestFaultCampaign::_drainQueue()
{
    PunchQueue &queue = _terminal->services().queue();
    const auto drained = [&queue] { return !queue.flushing() && queue.count() == 0; };
    for (int round = 0; round < 10 && !drained(); ++round) {
        blockingWait(_terminal->services().connection().check(), 30s);
        if (QTest::qWaitFor(drained, 10000)) {
            return true;
        }
    }
    return queue.count() == 0;
}

QHash<QString, int> TestFaultCampaign::_serverStamps(const QStringList &userNrs)
{
    const TerminalSettings direct = _terminal->baseSettings().withBaseUrl(_sim->baseUrl());
    QvApiClient client([direct] { return direct; });
    QHash<QString, int> stamps;
    for (const QString &userNr : userNrs) {
        OrderedJsonObject params;
        params.insert(QStringLiteral("aparamsObj"),
            OrderedJsonObject{ { QStringLiteral("user_nr"), userNr } });
        const QJsonValue pairs
            = blockingWait(client.rpc(QStringLiteral("WTGetWorktimestampPairs"), params), 30s);
        for (const QJsonValue &value : pairs.toArray()) {
            const WorktimestampPair pair = WorktimestampPair::fromJson(value.toObject());
            for (const std::optional<QDateTime> &stamp : { pair.fromTime(), pair.tillTime() }) {
                if (stamp && stamp->isValid() && secondOf(*stamp) >= secondOf(_start)) {
                    ++stamps[userNr + QLatin1Char('@') + secondOf(*stamp)];
                }
            }
        }
    }
    return stamps;
}

void TestFaultCampaign::everyPunchArrivesOnceThroughFaults()
{
    QList<Tap> taps;
    QHash<int, QString> userNrs;
    int punches = 0;
    int attempts = 0;
    while (punches < kPunches && attempts < 3 * kPunches) {
        ++attempts;
        _advanceClock();
        if (QTest::currentTestFailed()) {
            return;
        }
        const int staffNumber = 1001 + int(_random.bounded(24));
        if (userNrs.contains(staffNumber) && _hasPending(userNrs.value(staffNumber))) {
            // Its punch still waits: the server's status of it is not the one to book on.
            continue;
        }
        if (!_identify(staffNumber)) {
            continue;
        }
        userNrs.insert(staffNumber, _terminal->state().employee()->userNr());
        _switchFault();
        const std::optional<Tap> tap = _punch();
        if (tap) {
            taps.append(*tap);
            punches += tap->outcome == Outcome::failed ? 0 : 1;
        }
        QVERIFY(_terminal->returnToNumberEntry(30000));
    }
    QCOMPARE(punches, kPunches);

    _proxy->setFault(Fault::none);
    if (!_sim->running()) {
        QString error;
        QVERIFY2(_sim->start(_terminal->clock().now(), &error), qPrintable(error));
    }
    QVERIFY(_sim->setClock(_terminal->clock().now()));
    QVERIFY2(_drainQueue(), "Die Warteschlange wurde nicht leer");

    QHash<QString, int> onServer = _serverStamps(userNrs.values());
    int booked = 0;
    int queued = 0;
    int failed = 0;
    int lost = 0;
    int duplicated = 0;
    int failedButBooked = 0;
    for (const Tap &tap : taps) {
        const int count = onServer.take(tap.userNr + QLatin1Char('@') + tap.second);
        switch (tap.outcome) {
        case Outcome::booked:
            ++booked;
            break;
        case Outcome::queued:
            ++queued;
            break;
        case Outcome::failed:
            ++failed;
            failedButBooked += count > 0 ? 1 : 0;
            continue;
        }
        lost += count == 0 ? 1 : 0;
        duplicated += count > 1 ? 1 : 0;
        if (count != 1) {
            qWarning("%s um %s: %d Mal auf dem Server", qPrintable(tap.userNr),
                qPrintable(tap.second), count);
        }
    }
    QStringList faults;
    for (const Fault fault : kFaults) {
        faults << QStringLiteral("%1 %2")
                      .arg(FaultProxy::faultName(fault))
                      .arg(_proxy->injected(fault));
    }
    faults << QStringLiteral("restart %1").arg(_restarts.value(QStringLiteral("restart")));
    qInfo("Buchungen: %d gebucht, %d vorgemerkt, %d gescheitert (davon %d doch gebucht)", booked,
        queued, failed, failedButBooked);
    qInfo("Fehler eingespielt: %s", qPrintable(faults.join(QStringLiteral(", "))));
    qInfo("Verloren: %d, doppelt: %d, unbekannte Stempel: %d, längste Pause des "
          "UI-Threads: %lld ms",
        lost, duplicated, int(onServer.size()), _longestGapMs);

    QCOMPARE(lost, 0);
    QCOMPARE(duplicated, 0);
    QCOMPARE(failedButBooked, 0);
    QVERIFY2(onServer.isEmpty(), qPrintable(onServer.keys().join(QStringLiteral(", "))));
    QVERIFY2(_longestGapMs < 1000, qPrintable(QString::number(_longestGapMs)));
}

QTEST_MAIN(TestFaultCampaign)
#include "tst_fault_campaign.moc"
