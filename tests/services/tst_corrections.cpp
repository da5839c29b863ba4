/*
 * Tests Corrections through a real QvApiClient against a SimHttpServer whose RPC answers are
 * scripted per test with the PunchTestSupport helpers, while a ManualClock holds the time at kNow.
 * The tests check which open pairs are offered as forgotten punch-outs, the exact parameters sent
 * by the finalize, add and confirm calls, that each change is followed by one recalculation of its
 * day, how pairs become booked spans, and that a failed recalculation fails the task. Corrections
 * and the client both read _settings through lambdas at each call.
 */
#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "services/corrections.h"
#include "util/blocking_wait.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// The employee at the terminal; pairs and recalculations are expected under this number.
const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");
const QString kPairs = QStringLiteral("WTGetWorktimestampPairs");
const QString kRecalculate = QStringLiteral("WTWorktimeTotalCalculateAndAdd");
// Given without a time zone, so it is local time; forgotten punch-outs are counted back from its
// date, 2024-03-20.
const QDateTime kNow(QDate(2024, 3, 20), QTime(10, 0));

/// A pair `daysAgo` days before kNow; open unless `closed`.
QJsonObject pairOn(int daysAgo, bool closed, const QString &nr)
{
    // Item date and 08:00 start fall on the day daysAgo before kNow; for example 1 gives
    // 2024-03-19.
    const QString day = kNow.date().addDays(-daysAgo).toString(Qt::ISODate);
    QJsonObject pair{ { "worktimestamp_pair_nr", nr }, { "user_nr", kUserNr },
        { "itemdate", day + "T00:00:00" }, { "fromtime", day + "T08:00:00" } };
    // Only closed pairs get an end at 16:30 and a leaves number.
    if (closed) {
        pair.insert("tilltime", day + "T16:30:00");
        pair.insert("worktimestamp_leaves_nr", "{leaves-" + nr + "}");
    }
    return pair;
}

/// True when the task ended without QvException; waits without hanging on a failure.
QCoro::Task<bool> succeeded(QCoro::Task<void> task)
{
    try {
        // The task is moved in because awaiting it consumes it.
        co_await std::move(task);
    } catch (const QvException &) {
        co_return false;
    }
    co_return true;
}

} // namespace

class TestCorrections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void forgottenPunchOutsOfTheThreeNewestBookingDays_data();
    void forgottenPunchOutsOfTheThreeNewestBookingDays();
    void finalizeOpenPairThenRecalculates_data();
    void finalizeOpenPairThenRecalculates();
    void addPastEntryOnTheDayOfTheClockChange();
    void bookedOnGivesSpans();
    void confirmMonthParameters();
    void failedRecalculationIsReported();

private:
    ManualClock _clock{ kNow };
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<Corrections> _corrections;
};

void TestCorrections::init()
{
    // No backend, so only scripted answers reply.
    _server = std::make_unique<SimHttpServer>(nullptr);
    QVERIFY(_server->listen() != 0);
    scriptLogin(*_server);
    // The time zone and workplace set here appear unchanged in the WTStampAddFull parameters.
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword())
                    .withTimezone(QStringLiteral("Europe/Berlin"))
                    .withWorkplaceNr(QStringLiteral("{place}"));
    _client = std::make_unique<QvApiClient>([this] { return _settings; });
    // Corrections gets the client by reference and the manual clock, so it must be destroyed
    // before the client.
    _corrections = std::make_unique<Corrections>(
        *_client, [this] { return _settings; }, _clock.clock());
}

void TestCorrections::cleanup()
{
    // The client is disposed and pending events processed, then the objects are destroyed in
    // reverse order of use: corrections, client, server.
    _client->dispose();
    QCoreApplication::processEvents();
    _corrections.reset();
    _client.reset();
    _server.reset();
}

// Rows give days before kNow. Days 1, 2, 5 and 8 are four booking days; the three newest are 1, 2
// and 5, so only yesterday's open pair is offered. With days 1, 3 and 8 the eight-day-old pair is
// among the three newest and comes first. Today's open pair is not offered, nor another employee's
// pair or an array element that is not an object.
void TestCorrections::forgottenPunchOutsOfTheThreeNewestBookingDays_data()
{
    QTest::addColumn<QJsonArray>("pairs");
    QTest::addColumn<QStringList>("offered");

    const QJsonObject yesterday = pairOn(1, false, "y");
    const QJsonObject eightDaysAgo = pairOn(8, false, "old");
    QTest::newRow("two booking days between: only yesterday's")
        << QJsonArray{ yesterday, pairOn(2, true, "a"), pairOn(5, true, "b"), eightDaysAgo }
        << QStringList{ "y" };
    QTest::newRow("the older day among the three newest: both, oldest first")
        << QJsonArray{ yesterday, pairOn(3, true, "a"), eightDaysAgo } << QStringList{ "old", "y" };
    QTest::newRow("today's open pair is not forgotten")
        << QJsonArray{ pairOn(0, false, "today"), pairOn(1, true, "a") } << QStringList{};
    QTest::newRow("another employee's pair is ignored")
        << QJsonArray{ QJsonObject{ { "worktimestamp_pair_nr", "x" },
                           { "user_nr", "{0A1B2C3D-0000-4000-8000-000000001001}" },
                           { "itemdate", "2024-03-19T00:00:00" } },
               "kein Objekt" }
        << QStringList{};
}

void TestCorrections::forgottenPunchOutsOfTheThreeNewestBookingDays()
{
    QFETCH(QJsonArray, pairs);
    QFETCH(QStringList, offered);

    // Every WTGetWorktimestampPairs call answers with the row's pairs.
    answer(*_server, kPairs, pairs);
    QStringList numbers;
    // Numbers are collected in the order forgottenPunchOuts returns them, so the order is compared
    // too.
    for (const WorktimestampPair &pair : blockingWait(_corrections->forgottenPunchOuts(kUserNr)))
        numbers.append(pair.pairNr());
    QCOMPARE(numbers, offered);
}

// The pair carries the employee's number, an empty one, or none at all.
void TestCorrections::finalizeOpenPairThenRecalculates_data()
{
    QTest::addColumn<QJsonValue>("pairUserNr");

    QTest::newRow("pair names the employee") << QJsonValue(kUserNr);
    QTest::newRow("pair with an empty user number") << QJsonValue(QString());
    QTest::newRow("pair without a user number") << QJsonValue(QJsonValue::Undefined);
}

void TestCorrections::finalizeOpenPairThenRecalculates()
{
    QFETCH(QJsonValue, pairUserNr);

    answer(*_server, QStringLiteral("WTWorktimestampPairFinalizeTilltime"), true);
    answer(*_server, kRecalculate, true);
    QJsonObject json = pairOn(1, false, "{pair}");
    // Undefined means the key is removed; otherwise the row's value replaces the number pairOn
    // set.
    if (pairUserNr.isUndefined())
        json.remove("user_nr");
    else
        json.insert("user_nr", pairUserNr);
    const WorktimestampPair pair = WorktimestampPair::fromJson(json);

    // The pair lies on 2024-03-19 and is closed at 17:05 that day.
    blockingWait(
        _corrections->finalizeOpenPair(kUserNr, pair, QDateTime(QDate(2024, 3, 19), QTime(17, 5))));
    // The end goes out as local wall-clock text without zone or offset, together with a fixed
    // comment.
    QCOMPARE(
        paramsOf(_server->requestsFor(QStringLiteral("WTWorktimestampPairFinalizeTilltime")).at(0)),
        (QJsonObject{ { "worktimestamp_pair_nr", "{pair}" }, { "sTilltime", "2024-03-19T17:05:00" },
            { "comment", "Am Terminal nachgetragen" } }));
    // The day is recalculated for the employee at the terminal, whatever the pair carries.
    QCOMPARE(paramsOf(_server->requestsFor(kRecalculate).at(0)),
        (QJsonObject{ { "user_nr", kUserNr }, { "sItemdate", "2024-03-19" } }));
}

void TestCorrections::addPastEntryOnTheDayOfTheClockChange()
{
    answer(*_server, QStringLiteral("WTStampAddFull"), true);
    answer(*_server, kRecalculate, true);
    // Start of summer time in Europe/Berlin, when clocks jump from 02:00 to 03:00.
    const QDate change(2024, 3, 31);

    // Entry fields are day, start, end, break start and break end; without a break both break
    // parameters go out as empty strings.
    blockingWait(
        _corrections->addPastEntry(kUserNr, { change, 8h, 16h, std::nullopt, std::nullopt }));
    blockingWait(_corrections->addPastEntry(kUserNr, { change, 2h + 30min, 9h, 4h, 4h + 30min }));
    const QList<SimRequest> calls = _server->requestsFor(QStringLiteral("WTStampAddFull"));
    // All ten parameters are compared, so any added or dropped key fails.
    QCOMPARE(paramsOf(calls.at(0)),
        (QJsonObject{ { "user_nr", kUserNr }, { "sFromTime", "2024-03-31T08:00:00" },
            { "sTillTime", "2024-03-31T16:00:00" }, { "sBreakFrom", "" }, { "sBreakTill", "" },
            { "sTimezone", "Europe/Berlin" }, { "workplace_nr", "{place}" }, { "stampmode", 0 },
            { "comment", "Am Terminal nachgetragen" }, { "stampdevice", 2 } }));
    // 02:30 does not exist on that day in Berlin; the wall-clock text goes out as entered.
    QCOMPARE(
        paramsOf(calls.at(1)).value("sFromTime").toString(), QStringLiteral("2024-03-31T02:30:00"));
    // The break end is sent as entered too.
    QCOMPARE(paramsOf(calls.at(1)).value("sBreakTill").toString(),
        QStringLiteral("2024-03-31T04:30:00"));
    // Each added entry is followed by one recalculation, so two entries give two.
    QCOMPARE(_server->requestsFor(kRecalculate).size(), 2);
}

// Four pairs are answered but only two spans come back: the first is pair c with its full 08:00 to
// 16:30, the second has no end.
void TestCorrections::bookedOnGivesSpans()
{
    QJsonObject virtualTill = pairOn(1, true, "v");
    // A closed pair whose end is flagged as virtual.
    virtualTill.insert("isvirtual_till", true);
    QJsonObject withoutStart = pairOn(1, false, "n");
    // An open pair with no start time.
    withoutStart.remove("fromtime");
    answer(*_server, kPairs,
        QJsonArray{ pairOn(1, true, "c"), virtualTill, withoutStart, pairOn(2, true, "other") });

    const QList<BookedSpan> spans
        = blockingWait(_corrections->bookedOn(kUserNr, kNow.date().addDays(-1)));
    QCOMPARE(spans.size(), 2);
    QCOMPARE(spans.at(0).from, 8h);
    QCOMPARE(spans.at(0).till, std::optional<std::chrono::minutes>(16h + 30min));
    QCOMPARE(spans.at(1).till, std::nullopt);
}

void TestCorrections::confirmMonthParameters()
{
    answer(*_server, QStringLiteral("WTWorktimeConfirmWorktimes"), true);
    // February 2024; year and month go out as numbers, not text.
    blockingWait(_corrections->confirmMonth(kUserNr, 2024, 2));
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("WTWorktimeConfirmWorktimes")).at(0)),
        (QJsonObject{ { "user_nr", kUserNr }, { "year", 2024 }, { "month", 2 } }));
}

// The entry itself is stored, but the recalculation answers with an RPC error, so addPastEntry
// fails with QvException after exactly one WTStampAddFull call.
void TestCorrections::failedRecalculationIsReported()
{
    answer(*_server, QStringLiteral("WTStampAddFull"), true);
    _server->script(kRecalculate, SimScript::answer(200, rpcError(QStringLiteral("Rechenfehler"))));
    QVERIFY(!blockingWait(succeeded(_corrections->addPastEntry(
        kUserNr, { kNow.date().addDays(-1), 8h, 12h, std::nullopt, std::nullopt }))));
    // The entry is not sent a second time.
    QCOMPARE(_server->requestsFor(QStringLiteral("WTStampAddFull")).size(), 1);
}

QTEST_GUILESS_MAIN(TestCorrections)
#include "tst_corrections.moc"
