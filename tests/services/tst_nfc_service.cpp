#include "punch_test_support.h"
#include "services/nfc_service.h"
#include "services/nfc_write_exception.h"
#include "util/blocking_wait.h"

#include <QTest>

using namespace PunchTestSupport;

namespace {

const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");

/// The message of the failed write, "" when it did not fail. Waiting on a task that throws
/// would never return, so the failure is caught inside.
QCoro::Task<QString> writeFailure(NfcService *nfc, BadgeData data)
{
    try {
        co_await nfc->writeBadge(std::move(data));
    } catch (const NfcWriteException &error) {
        co_return error.message() + QLatin1Char('|') + QString::fromUtf8(error.what());
    }
    co_return QString();
}

} // namespace

class TestNfcService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsThatThePlatformHasNoNfc();
    void neverStartsReading();
    void refusesToWriteATokenWithItsMessage();
    void badgeDataAsJson();
};

void TestNfcService::reportsThatThePlatformHasNoNfc()
{
    NfcService nfc;
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::unsupportedPlatform);
}

void TestNfcService::neverStartsReading()
{
    NfcService nfc;
    QVERIFY(!nfc.isReading());
    QCOMPARE(blockingWait(nfc.startReading()), false);
    QVERIFY(!nfc.isReading());
}

void TestNfcService::refusesToWriteATokenWithItsMessage()
{
    NfcService nfc;
    const QString message = QStringLiteral(
        "Dieses Gerät kann keine NFC-Token beschreiben. Bitte ein Android-Tablet mit NFC "
        "verwenden.");
    QCOMPARE(blockingWait(writeFailure(&nfc, BadgeData(4711, kUserNr))), message + u'|' + message);
}

void TestNfcService::badgeDataAsJson()
{
    const BadgeData data(4711, kUserNr);
    const QJsonObject expected{ { "persnr", 4711 }, { "user_nr", kUserNr } };
    QCOMPARE(data.toJson(), expected);
    QVERIFY(data.toJson().value(QLatin1String("persnr")).isDouble());
}

QTEST_GUILESS_MAIN(TestNfcService)
#include "tst_nfc_service.moc"
