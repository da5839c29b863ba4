/*
 * Tests EmployeePhotoService, which fetches an employee's picture through QvApiClient from a
 * scripted SimHttpServer and keeps it in a PhotoCache on disk. init builds a fresh profile, cache,
 * server, client and service for each test. startServer rebuilds the client and the service so
 * they point at the current server's URL. The tests count the UserGetPhoto requests the server
 * received, which shows when the service asks the server and when it answers from memory or from
 * disk. The cases cover a photo, no photo, failures that are retried, concurrent calls that share
 * one load, an empty user number, and a demo company backend.
 */
#include "api/qv_api_client.h"
#include "company/company_backend.h"
#include "company/portrait_png.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "services/employee_photo_service.h"
#include "services/punch_service.h"
#include "test_profile.h"
#include "util/blocking_wait.h"

#include <QDir>
#include <QTest>
#include <QTimeZone>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using namespace PunchTestSupport;

namespace {

// User number shared by the tests; the cache file name checked in photoIsAskedForOnceAndKeptOnDisk
// is this value without the braces, followed by ".img".
const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");

using Photo = std::optional<QByteArray>;

// Called afresh for every comparison, so the tests rely on render giving the same bytes for the
// same arguments.
QByteArray picture()
{
    return PortraitPng::render(4711, 32);
}

} // namespace

// Lets SimScript be used as a QTest data column in failedLoadIsTriedAgain_data.
Q_DECLARE_METATYPE(SimScript)

class TestEmployeePhotoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void photoIsAskedForOnceAndKeptOnDisk();
    void diskCacheSparesTheServer();
    void employeeWithoutPhotoIsAskedForOnce_data();
    void employeeWithoutPhotoIsAskedForOnce();
    void failedLoadIsTriedAgain_data();
    void failedLoadIsTriedAgain();
    void concurrentRequestsShareOneLoad();
    void emptyUserNumberAsksNothing();
    void photosOfTheDemoCompany();

private:
    void startServer(SimBackend *backend);
    qsizetype photoRequests() const;

    // Built in init from top to bottom and torn down in reverse in cleanup, because each later
    // member depends on the ones above it.
    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<PhotoCache> _cache;
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    // Holds references to _client and _cache, so it must be destroyed before either of them.
    std::unique_ptr<EmployeePhotoService> _photos;
};

void TestEmployeePhotoService::init()
{
    _profile = std::make_unique<TestProfile>();
    _cache = std::make_unique<PhotoCache>();
    // A server without a backend answers only what is scripted, so the login is scripted here for
    // every test.
    startServer(nullptr);
    scriptLogin(*_server);
}

void TestEmployeePhotoService::cleanup()
{
    // The service goes first because it refers to the client and the cache, and the client goes
    // before the server it talks to.
    _photos.reset();
    _client.reset();
    _server.reset();
    _company.reset();
    _cache.reset();
    _profile.reset();
}

void TestEmployeePhotoService::startServer(SimBackend *backend)
{
    // The old service and client were built for the previous server's URL, so they are dropped
    // before that server is replaced; photosOfTheDemoCompany calls this a second time.
    _photos.reset();
    _client.reset();
    _server = std::make_unique<SimHttpServer>(backend);
    // listen() returns the bound port, so zero means the server could not start.
    QVERIFY(_server->listen() != 0);
    _settings
        = TerminalSettings()
              .withBaseUrl(_server->baseUrl())
              .withServiceUser(QStringLiteral("terminal"))
              .withServicePassword(backend ? QStringLiteral("terminal-demo") : servicePassword());
    // The client calls this lambda to get its settings, so it sees _settings as it is reassigned
    // in startServer.
    _client = std::make_unique<QvApiClient>([this] { return _settings; });
    _photos = std::make_unique<EmployeePhotoService>(*_client, *_cache);
}

qsizetype TestEmployeePhotoService::photoRequests() const
{
    // Counts only the photo calls, so login requests do not change the result.
    return _server->requestsFor(QStringLiteral("UserGetPhoto")).size();
}

void TestEmployeePhotoService::photoIsAskedForOnceAndKeptOnDisk()
{
    // The Base64 picture is wrapped in blanks and a newline, so the test also shows that
    // whitespace around the data is accepted.
    answer(*_server, QStringLiteral("UserGetPhoto"),
        QStringLiteral("  %1\n").arg(QString::fromLatin1(picture().toBase64())));

    QCOMPARE(blockingWait(_photos->employeePhoto(kUserNr)), picture());
    QCOMPARE(blockingWait(_photos->employeePhoto(kUserNr)), picture());
    QCOMPARE(photoRequests(), 1);
    // The service asks for the full picture rather than a thumbnail and names the employee by
    // user_nr.
    const QJsonObject params{ { "user_nr", kUserNr }, { "thumbnail", false } };
    QCOMPARE(paramsOf(_server->requestsFor(QStringLiteral("UserGetPhoto")).at(0)), params);
    QCOMPARE(_cache->read(kUserNr), picture());
    QVERIFY(
        QFile::exists(QDir(AppPaths::defaultPhotoCacheDirectory())
                          .filePath(QStringLiteral("0A1B2C3D-0000-4000-8000-000000004711.img"))));
}

void TestEmployeePhotoService::diskCacheSparesTheServer()
{
    // With the picture already in the cache, the service answers without sending any request.
    _cache->write(kUserNr, picture());
    QCOMPARE(blockingWait(_photos->employeePhoto(kUserNr)), picture());
    QCOMPARE(photoRequests(), 0);
}

void TestEmployeePhotoService::employeeWithoutPhotoIsAskedForOnce_data()
{
    QTest::addColumn<QJsonValue>("result");
    // All four rows are results that count as "no photo": an empty text, blanks only, null, and a
    // value that is not a string.
    QTest::newRow("empty text") << QJsonValue(QString());
    QTest::newRow("blanks only") << QJsonValue(QStringLiteral(" \n "));
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("not a text") << QJsonValue(QJsonObject{ { "photo", "" } });
}

void TestEmployeePhotoService::employeeWithoutPhotoIsAskedForOnce()
{
    QFETCH(QJsonValue, result);
    answer(*_server, QStringLiteral("UserGetPhoto"), result);

    // Both calls yield an empty optional, and only the first reaches the server.
    QCOMPARE(blockingWait(_photos->employeePhoto(kUserNr)), Photo());
    QCOMPARE(blockingWait(_photos->employeePhoto(kUserNr)), Photo());
    QCOMPARE(photoRequests(), 1);
    // A missing photo writes nothing, so the cache folder is not even created.
    QVERIFY(!QDir(_cache->folder()).exists());

    // A new service (a new punch service on the terminal screen) asks again.
    EmployeePhotoService renewed(*_client, *_cache);
    // The remembered absence lives in the service object and not in the cache, so the new service
    // sends a second request.
    QCOMPARE(blockingWait(renewed.employeePhoto(kUserNr)), Photo());
    QCOMPARE(photoRequests(), 2);
}

void TestEmployeePhotoService::failedLoadIsTriedAgain_data()
{
    QTest::addColumn<SimScript>("failure");
    // The three failures are an RPC error inside an HTTP 200 answer, a dropped connection, and a
    // result that is not valid Base64.
    QTest::newRow("server error") << SimScript::answer(
        200, rpcError(QStringLiteral("Foto nicht lesbar")));
    QTest::newRow("connection dropped") << SimScript::dropped();
    QTest::newRow("broken Base64")
        << SimScript::answer(200, rpcResult(QStringLiteral("kein*Base64!")));
}

void TestEmployeePhotoService::failedLoadIsTriedAgain()
{
    QFETCH(SimScript, failure);
    _server->script(QStringLiteral("UserGetPhoto"), failure);
    QCOMPARE(blockingWait(_photos->employeePhoto(kUserNr)), Photo());
    // A failure is not cached either.
    QVERIFY(!QDir(_cache->folder()).exists());

    // Clearing the scripts also removes the login, so the login is scripted again before the photo
    // answer.
    _server->clearScripts();
    scriptLogin(*_server);
    answer(*_server, QStringLiteral("UserGetPhoto"), QString::fromLatin1(picture().toBase64()));
    // The count already includes the failed request; exactly one more request shows that the
    // failure was not remembered.
    const qsizetype before = photoRequests();
    QCOMPARE(blockingWait(_photos->employeePhoto(kUserNr)), picture());
    QCOMPARE(photoRequests(), before + 1);
}

void TestEmployeePhotoService::concurrentRequestsShareOneLoad()
{
    SimScript slow = SimScript::answer(200, rpcResult(QString::fromLatin1(picture().toBase64())));
    // The delay keeps the first load running while the second call is made.
    slow.delay = 300ms;
    _server->script(QStringLiteral("UserGetPhoto"), slow);

    // Both tasks are created before either is awaited, so the second call arrives while the first
    // load is still open.
    QCoro::Task<Photo> first = _photos->employeePhoto(kUserNr);
    QCoro::Task<Photo> second = _photos->employeePhoto(kUserNr);
    QCOMPARE(blockingWait(std::move(second)), picture());
    QCOMPARE(blockingWait(std::move(first)), picture());
    QCOMPARE(photoRequests(), 1);
}

void TestEmployeePhotoService::emptyUserNumberAsksNothing()
{
    // An empty user number yields no photo and sends no request at all, not even a login.
    QCOMPARE(blockingWait(_photos->employeePhoto(QString())), Photo());
    QVERIFY(_server->requests().isEmpty());
}

void TestEmployeePhotoService::photosOfTheDemoCompany()
{
    // A fixed clock for the company backend loaded from the demo company file.
    const ManualClock companyClock(
        QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin")));
    QString error;
    // fromFile returns null on failure and writes the reason into error, which QVERIFY2 prints.
    _company
        = CompanyBackend::fromFile(QStringLiteral(QV_DEMO_COMPANY), companyClock.clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    startServer(_company.get());
    // The punch service is used only to turn staff numbers into user numbers.
    PunchService punch(*_client, [this] { return _settings; });

    // The assertions below rely on the demo company having a photo for staff number 4711 and none
    // for 1002.
    const QString withPhoto = blockingWait(punch.identifyByStaffNumber(4711)).userNr();
    const QString withoutPhoto = blockingWait(punch.identifyByStaffNumber(1002)).userNr();

    const Photo photo = blockingWait(_photos->employeePhoto(withPhoto));
    QVERIFY(photo);
    // The data must start with the PNG file signature.
    QVERIFY(photo->startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(_cache->read(withPhoto), photo);
    QCOMPARE(blockingWait(_photos->employeePhoto(withoutPhoto)), Photo());
    QCOMPARE(blockingWait(_photos->employeePhoto(withoutPhoto)), Photo());
    // One request for the photo and one for the missing photo; the second call for 1002 was
    // answered from memory.
    QCOMPARE(photoRequests(), 2);
}

QTEST_GUILESS_MAIN(TestEmployeePhotoService)
#include "tst_employee_photo_service.moc"
