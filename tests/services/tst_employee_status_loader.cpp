/*
 * Tests EmployeeStatusLoader, which loads the statuses for a list of user numbers through a loader
 * function and emits statusLoaded for each one that succeeds. init scripts WTGetUserStatus to
 * answer each number after _delay, with an RPC error for the numbers in _failing. The loader is
 * given _counted, which wraps PunchService::loadStatus and tracks how many loads run at the same
 * time. The tests check the limit of maximumInFlight loads at once, one load per number, that
 * failures are skipped, and that stop lets running requests finish without starting new ones.
 */
#include "api/qv_api_client.h"
#include "http/sim_http_server.h"
#include "punch_test_support.h"
#include "services/employee_status_loader.h"
#include "services/punch_service.h"
#include "util/blocking_wait.h"

#include <QHash>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// Index 5 gives a number ending in "001005"; indexes above 99 would no longer fit two digits.
QString userNr(int index)
{
    return QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000010%1}")
        .arg(index, 2, 10, QLatin1Char('0'));
}

// Numbers in list order, starting at index 0.
QStringList staff(int count)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers.append(userNr(i));
    return numbers;
}

} // namespace

/// The status loads behind the employee list against a scripted server whose status answers
/// take a while; the numbers answered with an error are in `_failing`.
class TestEmployeeStatusLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<SimHttpServer>(nullptr);
        QVERIFY(_server->listen() != 0);
        scriptLogin(*_server);
        _settings = TerminalSettings()
                        .withBaseUrl(_server->baseUrl())
                        .withServiceUser(QStringLiteral("terminal"))
                        .withServicePassword(servicePassword());
        _client = std::make_unique<QvApiClient>([this] { return _settings; });
        _punch = std::make_unique<PunchService>(*_client, [this] { return _settings; });
        _failing.clear();
        _delay = 60ms;
        _inFlight = 0;
        _mostInFlight = 0;
        // The answer is built for each request from its user_nr parameter, so each status carries
        // the number that was asked for.
        SimScript statuses = SimScript::answerWith([this](const SimRequest &request) {
            const QString asked = paramsOf(request).value(QStringLiteral("user_nr")).toString();
            SimResponse response = SimResponse::json(200,
                _failing.contains(asked)
                    ? rpcError(QStringLiteral("Kein Zugriff"))
                    : rpcResult(QJsonObject{ { "user_nr", asked }, { "presencestate", 1 } }));
            // Every answer is delayed, so that loads overlap and the limit on loads in flight
            // comes into play.
            response.delay = _delay;
            return response;
        });
        _server->script(QStringLiteral("WTGetUserStatus"), statuses);
        // The loader calls _counted for every number, so every load goes through the in-flight
        // count.
        _loader = std::make_unique<EmployeeStatusLoader>(
            [this](QString number) { return _counted(std::move(number)); });
    }

    void cleanup()
    {
        // The loader goes first, because its loads run through _punch and _client. The client is
        // then disposed and pending events are run before the objects are freed.
        _loader.reset();
        _client->dispose();
        QCoreApplication::processEvents();
        _punch.reset();
        _client.reset();
        _server.reset();
    }

    void everyEmployeeOnceAtMostSixAtATime()
    {
        QHash<QString, int> answered;
        connect(_loader.get(), &EmployeeStatusLoader::statusLoaded, this,
            [&answered](const QString &number, const UserStatus &status) {
                QCOMPARE(status.userNr(), number);
                ++answered[number];
            });
        // A 30 s limit on the whole load of 20 numbers.
        blockingWait(_loader->load(staff(20)), 30s);

        QCOMPARE(answered.size(), 20);
        for (const int times : std::as_const(answered))
            QCOMPARE(times, 1);
        QCOMPARE(_server->requestsFor(QStringLiteral("WTGetUserStatus")).size(), 20);
        // With 20 numbers and delayed answers, the number of loads in flight reaches the limit
        // exactly rather than only staying below it.
        QCOMPARE(_mostInFlight, EmployeeStatusLoader::maximumInFlight);
        // In list order: the first six go out before any other.
        const QList<SimRequest> requests = _server->requestsFor(QStringLiteral("WTGetUserStatus"));
        // The first six requests are all among the first six numbers of the list.
        for (int i = 0; i < 6; ++i)
            QVERIFY(staff(6).contains(paramsOf(requests.at(i)).value("user_nr").toString()));
    }

    void aFailureLeavesOnlyThatOneOut()
    {
        _failing = { userNr(2), userNr(5) };
        QSignalSpy loaded(_loader.get(), &EmployeeStatusLoader::statusLoaded);
        blockingWait(_loader->load(staff(9)), 30s);
        // 9 numbers with 2 failing give 7 signals, so a failure does not stop the loads that
        // follow it.
        QCOMPARE(loaded.size(), 7);
        for (const QList<QVariant> &signal : std::as_const(loaded))
            QVERIFY(!_failing.contains(signal.at(0).toString()));
    }

    void stopEndsTheWorkersAfterTheirCurrentRequest()
    {
        QSignalSpy loaded(_loader.get(), &EmployeeStatusLoader::statusLoaded);
        bool ended = false;
        // The coroutine takes its inputs as parameters, which live in the coroutine frame, rather
        // than as lambda captures.
        const auto run = [](EmployeeStatusLoader *loader, bool *done) -> QCoro::Task<void> {
            co_await loader->load(staff(30));
            *done = true;
        };
        // Long enough that none of the first six has its answer when the sixth arrives.
        _delay = 500ms;
        // Stops the loader as soon as the server has received the sixth status request, while all
        // six answers are still delayed.
        connect(_server.get(), &SimHttpServer::requestReceived, this,
            [this](const SimRequest &request) {
                if (request.rpcMethod() == QLatin1String("WTGetUserStatus")
                    && _server->requestsFor(request.rpcMethod()).size()
                        == EmployeeStatusLoader::maximumInFlight)
                    _loader->stop();
            });
        // The task is kept alive until it finishes; ended becomes true only after load() returns.
        QCoro::Task<void> task = run(_loader.get(), &ended);
        // QTRY_VERIFY_WITH_TIMEOUT runs events for up to 10 s until ended is true.
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        // The six in flight still answered; nothing was asked after the stop.
        QCOMPARE(loaded.size(), EmployeeStatusLoader::maximumInFlight);
        QCOMPARE(_server->requestsFor(QStringLiteral("WTGetUserStatus")).size(),
            EmployeeStatusLoader::maximumInFlight);
    }

private:
    // Counts up before awaiting and counts down on both success and exception, so a failed load
    // also frees its place in the count. The exception is rethrown, so the loader still sees the
    // failure.
    QCoro::Task<UserStatus> _counted(QString number)
    {
        ++_inFlight;
        _mostInFlight = std::max(_mostInFlight, _inFlight);
        try {
            const UserStatus status = co_await _punch->loadStatus(std::move(number));
            --_inFlight;
            co_return status;
        } catch (...) {
            --_inFlight;
            throw;
        }
    }

    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<PunchService> _punch;
    std::unique_ptr<EmployeeStatusLoader> _loader;
    QStringList _failing;
    // init resets all four of these, so each test starts from 60 ms and zero counts.
    std::chrono::milliseconds _delay{ 60 };
    int _inFlight = 0;
    int _mostInFlight = 0;
};

QTEST_GUILESS_MAIN(TestEmployeeStatusLoader)
#include "tst_employee_status_loader.moc"
