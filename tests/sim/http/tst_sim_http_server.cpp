/*
 * Tests SimHttpServer. It records each request: method, path, query, headers in sent order and the
 * JSON-RPC method name. It answers through its SimBackend unless a script keyed by RPC method or
 * path applies. Scripts are used in the order added until their counts run out, and then the
 * backend answers again. Before each test, `init` builds a fresh server on a free port and a fresh
 * network manager; `cleanup` destroys both, so scripts and recorded requests never carry over.
 */
#include "http/sim_http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Counts its calls and answers 200 with a fixed body, so tests can tell backend answers from
// scripted ones.
class FixedBackend : public SimBackend
{
public:
    SimResponse handle(const SimRequest &) override
    {
        ++calls;
        return SimResponse::json(200, R"({"from":"backend"})");
    }
    int calls = 0;
};

} // namespace

class TestSimHttpServer : public QObject
{
    Q_OBJECT

private:
    // Headers are set in the given order so the server's header order can be checked.
    QNetworkReply *post(const QString &path, const QByteArray &body,
        const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(QUrl(_server->baseUrl() + path));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        return _manager->post(request, body);
    }

    // A reply may finish before the spy exists and the signal would be missed, so a finished reply
    // returns at once.
    static bool finish(QNetworkReply *reply, int timeoutMs = 5000)
    {
        if (reply->isFinished())
            return true;
        QSignalSpy spy(reply, &QNetworkReply::finished);
        return spy.wait(timeoutMs);
    }

    // 0 when no HTTP response arrived, as for a dropped connection.
    static int status(QNetworkReply *reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    FixedBackend _backend;
    std::unique_ptr<SimHttpServer> _server;
    std::unique_ptr<QNetworkAccessManager> _manager;

private Q_SLOTS:
    void init()
    {
        _backend.calls = 0;
        _server = std::make_unique<SimHttpServer>(&_backend);
        // `listen` returns the port, with 0 meaning failure.
        QVERIFY(_server->listen() != 0);
        _manager = std::make_unique<QNetworkAccessManager>();
    }

    void cleanup()
    {
        _manager.reset();
        _server.reset();
    }

    void recordsRequestWithHeadersInOrder()
    {
        std::unique_ptr<QNetworkReply> reply(post(QStringLiteral("/api/jsonrpc?x=1"),
            R"({"jsonrpc":"2.0","method":"Ping"})", { { "zeta", "1" }, { "alpha", "2" } }));
        QVERIFY(finish(reply.get()));
        QCOMPARE(status(reply.get()), 200);
        QCOMPARE(reply->readAll(), QByteArray(R"({"from":"backend"})"));

        QCOMPARE(_server->requests().size(), 1);
        const SimRequest &seen = _server->requests().first();
        QCOMPARE(seen.method, QStringLiteral("POST"));
        QCOMPARE(seen.path, QStringLiteral("/api/jsonrpc"));
        QCOMPARE(seen.query.queryItemValue(QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(seen.rpcMethod(), QStringLiteral("Ping"));
        // Header lookup ignores case: the request sent "zeta", and "ZETA" finds it.
        QCOMPARE(seen.header("ZETA"), QByteArray("1"));
        QStringList names;
        for (const auto &header : seen.headers)
            names << QString::fromLatin1(header.first).toLower();
        // The recorded headers keep the order in which they were sent.
        QVERIFY(names.indexOf(QStringLiteral("zeta")) < names.indexOf(QStringLiteral("alpha")));
        QCOMPARE(_server->requestsFor(QStringLiteral("Ping")).size(), 1);
    }

    void scriptsApplyInOrderAndRunOut()
    {
        // Two scripts queued for Ping: 401 once, then 500 twice. After both run out, the fourth
        // request reaches the backend, which gives 200 and is called only once.
        _server->script(QStringLiteral("Ping"), SimScript::answer(401, "{}").once());
        _server->script(QStringLiteral("Ping"), SimScript::answer(500, R"({"e":1})").only(2));
        QList<int> statuses;
        for (int i = 0; i < 4; ++i) {
            std::unique_ptr<QNetworkReply> reply(
                post(QStringLiteral("/api/jsonrpc"), R"({"method":"Ping"})"));
            QVERIFY(finish(reply.get()));
            statuses << status(reply.get());
        }
        QCOMPARE(statuses, (QList<int>{ 401, 500, 500, 200 }));
        QCOMPARE(_backend.calls, 1);
    }

    void pathScriptAndNoBackendGives404()
    {
        // A server with no backend answers 404 for any path no script covers.
        SimHttpServer bare;
        QVERIFY(bare.listen() != 0);
        // The answer is computed from the request; here it echoes the `apikey` header.
        bare.script(QStringLiteral("/api/ping"), SimScript::answerWith([](const SimRequest &r) {
            return SimResponse::json(200, r.header("apikey"));
        }));
        QNetworkRequest ping(QUrl(bare.baseUrl() + QStringLiteral("/api/ping")));
        ping.setRawHeader("apikey", "k1");
        std::unique_ptr<QNetworkReply> scripted(_manager->get(ping));
        std::unique_ptr<QNetworkReply> missing(
            _manager->get(QNetworkRequest(QUrl(bare.baseUrl() + QStringLiteral("/api/other")))));
        QVERIFY(finish(scripted.get()));
        QVERIFY(finish(missing.get()));
        QCOMPARE(scripted->readAll(), QByteArray("k1"));
        QCOMPARE(status(missing.get()), 404);
    }

    void delayedAndDroppedAnswers()
    {
        // A delayed script still answers 200, so the backend answer is sent late.
        _server->script(QStringLiteral("/api/slow"), SimScript::delayed(150ms));
        // A dropped request gets no HTTP answer: the reply has an error and status 0.
        _server->script(QStringLiteral("/api/gone"), SimScript::dropped());
        std::unique_ptr<QNetworkReply> slow(post(QStringLiteral("/api/slow"), "{}"));
        std::unique_ptr<QNetworkReply> gone(post(QStringLiteral("/api/gone"), "{}"));
        QVERIFY(finish(slow.get()));
        QVERIFY(finish(gone.get()));
        QCOMPARE(status(slow.get()), 200);
        QVERIFY(gone->error() != QNetworkReply::NoError);
        QCOMPARE(status(gone.get()), 0);
    }

    // The client aborts 50 ms into a 300 ms delay, and its manager is destroyed. The wait of 400
    // ms lets the delayed answer come due after its connection is gone. The server must still
    // answer the next request.
    void clientGivingUpBeforeDelayedAnswerIsHarmless()
    {
        _server->script(QStringLiteral("/api/slow"), SimScript::delayed(300ms));
        QNetworkReply *reply = post(QStringLiteral("/api/slow"), "{}");
        QTest::qWait(50);
        reply->abort();
        delete reply;
        _manager.reset();
        QTest::qWait(400);
        _manager = std::make_unique<QNetworkAccessManager>();
        std::unique_ptr<QNetworkReply> next(post(QStringLiteral("/api/next"), "{}"));
        QVERIFY(finish(next.get()));
        QCOMPARE(status(next.get()), 200);
    }
};

QTEST_GUILESS_MAIN(TestSimHttpServer)
#include "tst_sim_http_server.moc"
