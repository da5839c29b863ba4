/*
 * Tests FaultProxy, which sits between a plain QNetworkAccessManager and a SimHttpServer and
 * injects one kind of fault into a set number of requests. init starts the server with two
 * scripted paths and points the proxy at the server's port. get() sends one request through the
 * proxy and records in Seen what came back. The tests check what the client sees for each fault
 * and whether the request reached the server. They also check the injected counts, that logins
 * pass during a burst of 401s, that a given number of requests can pass before the fault, and that
 * the server can stop and start again on the same port.
 */
#include "fault_proxy.h"
#include "http/sim_http_server.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using Fault = FaultProxy::Fault;

namespace {

// The body is long enough for the truncate fault to cut it short.
const QByteArray kBody = R"({"result":"Eine Antwort, lang genug, um sie in der Mitte zu teilen."})";

/// What a plain HTTP client saw of one request.
struct Seen
{
    // Stays false when the wait in get() runs out before the reply finishes.
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // Time from sending the request until the wait ended, used for the latency and trickle rows.
    qint64 elapsedMs = 0;
};

} // namespace

class TestFaultProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachFault_data();
    void eachFault();
    void unauthorizedBurstLetsLoginsPass();
    void faultAfterPassingRequests();
    void serverDownClosesAndServerBackAnswers();

private:
    Seen get(const QString &path, int waitMs = 5000, const QByteArray &verb = "GET");

    std::unique_ptr<SimHttpServer> _server;
    std::unique_ptr<FaultProxy> _proxy;
    std::unique_ptr<QNetworkAccessManager> _network;
};

void TestFaultProxy::init()
{
    _server = std::make_unique<SimHttpServer>();
    QVERIFY(_server->listen() != 0);
    _server->script(QStringLiteral("/antwort"), SimScript::answer(200, kBody));
    _server->script(QStringLiteral("/api/login"), SimScript::answer(200, R"({"token":"t"})"));
    _proxy = std::make_unique<FaultProxy>(_server->port());
    QVERIFY(_proxy->listen());
    _network = std::make_unique<QNetworkAccessManager>();
}

void TestFaultProxy::cleanup()
{
    _network.reset();
    _proxy.reset();
    _server.reset();
}

Seen TestFaultProxy::get(const QString &path, int waitMs, const QByteArray &verb)
{
    QNetworkRequest request(QUrl(_proxy->baseUrl() + path));
    // HTTP/2 is turned off, so the request goes through the proxy as plain HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QElapsedTimer elapsed;
    elapsed.start();
    // The reply is owned here and deleted when get() returns.
    std::unique_ptr<QNetworkReply> reply(
        verb == "GET" ? _network->get(request) : _network->post(request, QByteArray()));
    Seen seen;
    // qWaitFor runs events until the reply has finished or waitMs has passed.
    seen.finished = QTest::qWaitFor([&reply] { return reply->isFinished(); }, waitMs);
    seen.elapsedMs = elapsed.elapsed();
    seen.error = reply->error();
    seen.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    seen.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    seen.body = reply->readAll();
    // An unfinished reply is aborted before it is deleted.
    if (!seen.finished) {
        reply->abort();
    }
    return seen;
}

void TestFaultProxy::eachFault_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("finishes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("transportError");
    QTest::addColumn<bool>("wholeBody");
    QTest::addColumn<bool>("reachesServer");
    QTest::addColumn<int>("atLeastMs");

    // The rows show three kinds of outcome. A hang never finishes. Reset and truncate give a
    // transport error and an incomplete body. The 5xx and 401 answers come from the proxy itself,
    // without reaching the server.
    QTest::newRow("none") << Fault::none << true << 200 << false << true << true << 0;
    QTest::newRow("latency") << Fault::latency << true << 200 << false << true << true << 300;
    QTest::newRow("hang") << Fault::hang << false << 0 << false << false << true << 0;
    QTest::newRow("reset") << Fault::reset << true << 200 << true << false << true << 0;
    QTest::newRow("truncate") << Fault::truncate << true << 200 << true << false << true << 0;
    QTest::newRow("http500") << Fault::error500 << true << 500 << false << false << false << 0;
    QTest::newRow("http502") << Fault::error502 << true << 502 << false << false << false << 0;
    QTest::newRow("http401") << Fault::unauthorized << true << 401 << false << false << false << 0;
    // Each of the answer's bytes takes 100 ms: the whole arrives, after seconds.
    QTest::newRow("trickle") << Fault::trickle << true << 200 << false << true << true << 5000;
}

void TestFaultProxy::eachFault()
{
    QFETCH(Fault, fault);
    QFETCH(bool, finishes);
    QFETCH(int, status);
    QFETCH(bool, transportError);
    QFETCH(bool, wholeBody);
    QFETCH(bool, reachesServer);
    QFETCH(int, atLeastMs);

    // The second argument is how many requests get the fault, here one.
    _proxy->setFault(fault, 1);
    // Faults that finish get 60 s, because trickle takes more than 5 s; a hang is given up after
    // 1.5 s.
    const Seen seen = get(QStringLiteral("/antwort"), finishes ? 60000 : 1500);
    QCOMPARE(seen.finished, finishes);
    QCOMPARE(_server->requests().size(), reachesServer ? 1 : 0);
    // No injection is counted for Fault::none.
    QCOMPARE(_proxy->injected(fault), fault == Fault::none ? 0 : 1);
    if (!finishes) {
        return;
    }
    QCOMPARE(seen.status, status);
    QVERIFY2(seen.elapsedMs >= atLeastMs, qPrintable(QString::number(seen.elapsedMs)));
    // 1 to 99 are the errors of the connection itself, not of an HTTP status.
    QCOMPARE(seen.error > QNetworkReply::NoError && seen.error < 100, transportError);
    QCOMPARE(seen.body == kBody, wholeBody);
    // The proxy's own 5xx answers are HTML pages.
    if (status >= 500) {
        QCOMPARE(seen.contentType, QByteArray("text/html"));
        QVERIFY(seen.body.contains("<html>"));
    }

    // One request met the fault; the next one passes.
    const Seen next = get(QStringLiteral("/antwort"));
    QCOMPARE(next.status, 200);
    QCOMPARE(next.body, kBody);
}

void TestFaultProxy::unauthorizedBurstLetsLoginsPass()
{
    // Two requests get a 401, and the login in between passes without using up one of them.
    _proxy->setFault(Fault::unauthorized, 2);
    QCOMPARE(get(QStringLiteral("/antwort")).status, 401);
    const Seen login = get(QStringLiteral("/api/login"), 5000, "POST");
    QCOMPARE(login.status, 200);
    QCOMPARE(login.body, QByteArray(R"({"token":"t"})"));
    QCOMPARE(get(QStringLiteral("/antwort")).status, 401);
    QCOMPARE(get(QStringLiteral("/antwort")).status, 200);
    // The login was not counted as an injected fault.
    QCOMPARE(_proxy->injected(Fault::unauthorized), 2);
}

void TestFaultProxy::faultAfterPassingRequests()
{
    // The third argument is how many requests pass before the fault: two pass, the third gets a
    // 502, and the fourth passes again.
    _proxy->setFault(Fault::error502, 1, 2);
    QCOMPARE(get(QStringLiteral("/antwort")).status, 200);
    QCOMPARE(get(QStringLiteral("/antwort")).status, 200);
    QCOMPARE(get(QStringLiteral("/antwort")).status, 502);
    QCOMPARE(get(QStringLiteral("/antwort")).status, 200);
}

void TestFaultProxy::serverDownClosesAndServerBackAnswers()
{
    const quint16 port = _server->port();
    // Once the server is gone, the proxy cannot forward the request; the client sees a transport
    // error and no HTTP status.
    _server.reset();
    const Seen down = get(QStringLiteral("/antwort"));
    QVERIFY(down.finished);
    QCOMPARE(down.status, 0);
    QVERIFY2(down.error > QNetworkReply::NoError && down.error < 100,
        qPrintable(QString::number(down.error)));

    _server = std::make_unique<SimHttpServer>();
    // The new server takes the same port, and the proxy reaches it without being set up again.
    QCOMPARE(_server->listen(port), port);
    _server->script(QStringLiteral("/antwort"), SimScript::answer(200, kBody));
    const Seen back = get(QStringLiteral("/antwort"));
    QCOMPARE(back.status, 200);
    QCOMPARE(back.body, kBody);
}

QTEST_GUILESS_MAIN(TestFaultProxy)
#include "tst_fault_proxy.moc"
