/*
 * Drives NfcService against a virtual PC/SC reader and checks its status, its badge reads, its
 * writes and its log. Each test starts a fresh VirtualTagReader, builds the service on top of it,
 * lays memory images on the reader and waits for badgeRead signals or for lines in the log. Writes
 * run as QCoro tasks that turn an NfcWriteException into its message, so a test compares a string
 * that is empty on success. The log goes to a temporary folder made for each test, so logText sees
 * only that test's lines.
 */
#include "services/badge_tag_format.h"
#include "services/nfc_service.h"
#include "services/nfc_write_exception.h"
#include "util/blocking_wait.h"
#include "virtual_tag_reader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");
const QString kRemovedText = QStringLiteral(
    "Das Token wurde zu früh entfernt. Bitte erneut auflegen und ruhig halten, bis die "
    "Meldung erscheint.");
const QString kProtectedText
    = QStringLiteral("Das Token ist schreibgeschützt und kann nicht beschrieben werden.");

/// The message of the failed write, "" when it succeeded.
QCoro::Task<QString> writeFailure(NfcService *nfc, BadgeData data)
{
    try {
        co_await nfc->writeBadge(std::move(data));
    } catch (const NfcWriteException &error) {
        co_return error.message();
    }
    co_return QString();
}

/// Writes the badge of 4711 and tells when the write has ended.
QCoro::Task<void> writeInto(NfcService *nfc, QString *failure, bool *done)
{
    *failure = co_await writeFailure(nfc, BadgeData(4711, kUserNr));
    *done = true;
}

// Blocks for up to 60 seconds and returns the write's failure message, or an empty string on
// success.
QString writeBadge(NfcService &nfc, int persnr)
{
    return blockingWait(writeFailure(&nfc, BadgeData(persnr, kUserNr)), std::chrono::seconds(60));
}

// The full NTAG213 memory image of a tag that holds the encoded badge for persnr and kUserNr.
QByteArray badgeMemory(int persnr)
{
    return VirtualTagReader::ntag213(BadgeTagFormat::encode(BadgeData(persnr, kUserNr)));
}

/// The staff number on a memory image, -1 for none.
int persnrOn(const QByteArray &memory)
{
    // Only the data area of the image is parsed, so the header pages do not count as badge data.
    const auto reading = BadgeTagFormat::parse(VirtualTagReader::dataArea(memory));
    return reading.badge ? reading.badge->persnr() : -1;
}

} // namespace

// Each test builds its own reader and service. `init` skips the test when no virtual reader can be
// run, and `cleanup` tears both down.
class TestNfcService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void withoutPcscServiceNothingIsAvailable();
    void statusFollowsTheReaderAndTheSetting();
    void aReaderPluggedInLaterMakesItReady();
    void aTokenIdentifiesOncePerLayOn();
    void aReaderThatReadsOnePageAtATimeReadsTheBadge();
    void tokensWithoutBadgeAreIgnoredWithALogLine_data();
    void tokensWithoutBadgeAreIgnoredWithALogLine();
    void writesAndReadsBack();
    void aWriteWaitsForTheToken();
    void aTokenPulledAwayMidWriteNeverReadsAsAnotherNumber_data();
    void aTokenPulledAwayMidWriteNeverReadsAsAnotherNumber();
    void refusedWrites_data();
    void refusedWrites();

private:
    NfcService *makeService();
    bool startReader(bool withReader = true);
    /// Takes the token away for as long as a hand would: pcscd looks at a reader a few times
    /// a second, and a token back within one look was never away.
    bool takeAway();
    QString logText() const;

    // A new folder for each test keeps log lines from earlier tests out of logText.
    std::unique_ptr<QTemporaryDir> _logDir;
    std::unique_ptr<VirtualTagReader> _reader;
    std::unique_ptr<NfcService> _nfc;
    // Read by the settings lambda on every call, so a test can switch NFC off after the service
    // exists.
    bool _enabled = true;
};

void TestNfcService::init()
{
    QString why;
    if (!VirtualTagReader::available(&why)) {
        // The whole test is skipped, with the reader's reason as the message, when the virtual
        // reader cannot run here.
        QSKIP(qPrintable(why));
    }
    _logDir = std::make_unique<QTemporaryDir>();
    // Reset here because statusFollowsTheReaderAndTheSetting sets it to false.
    _enabled = true;
}

void TestNfcService::cleanup()
{
    // The service goes before the reader, the reverse of the order the tests create them in.
    _nfc.reset();
    _reader.reset();
}

NfcService *TestNfcService::makeService()
{
    // The lambda runs again on each settings lookup, so `_enabled` is read afresh each time, not
    // captured once.
    _nfc = std::make_unique<NfcService>(
        [this] { return TerminalSettings::defaults().withNfcEnabled(_enabled); },
        TerminalLog::fixed(_logDir->path()));
    return _nfc.get();
}

bool TestNfcService::startReader(bool withReader)
{
    // withReader false starts the virtual setup with no reader plugged in;
    // aReaderPluggedInLaterMakesItReady plugs one in afterwards.
    _reader = std::make_unique<VirtualTagReader>();
    if (!_reader->start(withReader)) {
        qWarning("%s", qPrintable(_reader->error()));
        return false;
    }
    return true;
}

bool TestNfcService::takeAway()
{
    if (!_reader->take()) {
        return false;
    }
    // One second is several of pcscd's looks at the reader, so the removal is really seen.
    QTest::qWait(1000);
    return true;
}

QString TestNfcService::logText() const
{
    QString text;
    // Log files are joined in the order files() returns them. A file that cannot be opened is
    // skipped instead of failing the test.
    for (const QString &file : TerminalLog::fixed(_logDir->path()).files()) {
        QFile log(file);
        if (log.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(log.readAll());
        }
    }
    return text;
}

void TestNfcService::withoutPcscServiceNothingIsAvailable()
{
    // No startReader here, so no virtual reader is running and the service cannot reach PC/SC at
    // all.
    NfcService &nfc = *makeService();
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::unavailable);
    QCOMPARE(blockingWait(nfc.startReading()), false);
    // A write with no reader reaches the caller as the "no reader connected" message, not as a
    // hang.
    QCOMPARE(writeBadge(nfc, 4711),
        QStringLiteral("Kein NFC-Lesegerät angeschlossen. Bitte das Lesegerät anschließen und "
                       "erneut versuchen."));
    QVERIFY(logText().contains(u"PC/SC-Dienst nicht erreichbar"));
}

void TestNfcService::statusFollowsTheReaderAndTheSetting()
{
    QVERIFY(startReader());
    NfcService &nfc = *makeService();
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::ready);
    QCOMPARE(blockingWait(nfc.startReading()), true);
    QVERIFY(nfc.isReading());
    // Only the settings change; the reader stays plugged in. Status turns disabled and reading is
    // refused.
    _enabled = false;
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::disabled);
    QCOMPARE(blockingWait(nfc.startReading()), false);
    // The log names the reader that was found.
    QVERIFY(logText().contains(u"NFC-Lesegerät: Virtual PCD 00 00"));
}

void TestNfcService::aReaderPluggedInLaterMakesItReady()
{
    QVERIFY(startReader(false));
    NfcService &nfc = *makeService();
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::unavailable);
    QCOMPARE(blockingWait(nfc.startReading()), false);
    QVERIFY(_reader->plug());
    // Noticing a reader that was plugged in late can take several polls, hence the retry for up to
    // 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(blockingWait(nfc.checkStatus()) == NfcStatus::ready, 15000);
    QCOMPARE(blockingWait(nfc.startReading()), true);

    // The reader that came later reads tokens like one that was there from the start.
    QSignalSpy badges(&nfc, &NfcService::badgeRead);
    QVERIFY(_reader->lay(badgeMemory(4711)));
    QVERIFY(badges.wait(10000));
    QCOMPARE(badges.at(0).at(0).value<BadgeData>().persnr(), 4711);
}

void TestNfcService::aTokenIdentifiesOncePerLayOn()
{
    QVERIFY(startReader());
    NfcService &nfc = *makeService();
    QVERIFY(blockingWait(nfc.startReading()));
    QSignalSpy badges(&nfc, &NfcService::badgeRead);

    QVERIFY(_reader->lay(badgeMemory(4711)));
    QVERIFY(badges.wait(10000));
    const BadgeData first = badges.at(0).at(0).value<BadgeData>();
    QCOMPARE(first.persnr(), 4711);
    QCOMPARE(first.userNr(), kUserNr);
    // Held still: no second identification.
    QTest::qWait(1500);
    // After 1.5 seconds of the token lying still, there is still exactly one signal.
    QCOMPARE(badges.size(), 1);

    QVERIFY(takeAway());
    // Taking the token away emits nothing. A new lay-on of another badge then gives the second
    // signal, carrying 815.
    QCOMPARE(badges.size(), 1);
    QVERIFY(_reader->lay(badgeMemory(815)));
    QVERIFY(badges.wait(10000));
    QCOMPARE(badges.size(), 2);
    QCOMPARE(badges.at(1).at(0).value<BadgeData>().persnr(), 815);
}

void TestNfcService::aReaderThatReadsOnePageAtATimeReadsTheBadge()
{
    QVERIFY(startReader());
    // The reader now answers one page per read, so the service must read the badge in several
    // small steps.
    QVERIFY(_reader->narrow());
    NfcService &nfc = *makeService();
    QVERIFY(blockingWait(nfc.startReading()));
    QSignalSpy badges(&nfc, &NfcService::badgeRead);

    QVERIFY(_reader->lay(badgeMemory(4711)));
    QVERIFY(badges.wait(10000));
    const BadgeData badge = badges.at(0).at(0).value<BadgeData>();
    QCOMPARE(badge.persnr(), 4711);
    QCOMPARE(badge.userNr(), kUserNr);
    // Writing reads the capability container and reads back the same way.
    QCOMPARE(writeBadge(nfc, 4712), QString());
    // Read back from the virtual memory, not from the service, so this checks what really landed
    // on the tag.
    QCOMPARE(persnrOn(_reader->memory()), 4712);
}

void TestNfcService::tokensWithoutBadgeAreIgnoredWithALogLine_data()
{
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<bool>("mute");
    QTest::addColumn<QString>("logged");

    // Each row's memory must not yield a badge, and the row names the log line it must produce.
    // The hex rows are raw tag contents built by hand.
    QTest::newRow("blank") << VirtualTagReader::ntag213({}) << false
                           << "ohne gültige Ausweisdaten ignoriert";
    QTest::newRow("oversized length")
        << VirtualTagReader::ntag213(QByteArray::fromHex("03fff000d101")) << false
        << "TLV-Block länger als der Speicher";
    QTest::newRow("string persnr") << VirtualTagReader::ntag213(
        QByteArray::fromHex("0318d1011454026465") + R"({"persnr":"4711"})" + '\xfe')
                                   << false << "persnr ist keine Personalnummer";
    QTest::newRow("foreign URI record")
        << VirtualTagReader::ntag213(QByteArray::fromHex("030ad1010655046162"
                                                         "2e6465fe"))
        << false << "kein Textdatensatz";
    QTest::newRow("not formatted for NDEF") << [] {
        QByteArray memory = badgeMemory(4711);
        // Clears one byte of an otherwise valid badge image. The row expects the log line about a
        // missing NDEF marker.
        memory[12] = 0;
        return memory;
    }() << false << "kein NDEF-Kennzeichen";
    // A valid badge whose reader refuses every command once it has been laid on (see `mute`).
    QTest::newRow("every command refused") << badgeMemory(4711) << true << "nicht lesbar";
}

void TestNfcService::tokensWithoutBadgeAreIgnoredWithALogLine()
{
    QFETCH(QByteArray, memory);
    QFETCH(bool, mute);
    QFETCH(QString, logged);

    QVERIFY(startReader());
    NfcService &nfc = *makeService();
    QVERIFY(blockingWait(nfc.startReading()));
    QSignalSpy badges(&nfc, &NfcService::badgeRead);

    QVERIFY(_reader->lay(memory));
    if (mute) {
        // Muted after laying on, so the token is present but no command to it succeeds.
        QVERIFY(_reader->mute());
    }
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(logged), 10000);
    // Waiting for the log line first ensures the service has handled the token before the signal
    // count is checked.
    QCOMPARE(badges.size(), 0);

    // The reader goes on: the next token identifies.
    QVERIFY(takeAway());
    QVERIFY(_reader->lay(badgeMemory(4711)));
    QVERIFY(badges.wait(10000));
    QCOMPARE(badges.at(0).at(0).value<BadgeData>().persnr(), 4711);
}

void TestNfcService::writesAndReadsBack()
{
    QVERIFY(startReader());
    NfcService &nfc = *makeService();
    QVERIFY(blockingWait(nfc.startReading()));
    QSignalSpy badges(&nfc, &NfcService::badgeRead);
    // Lays 1234 first so the write below overwrites an existing badge, and the first signal (1234)
    // is out of the way.
    QVERIFY(_reader->lay(badgeMemory(1234)));
    QVERIFY(badges.wait(10000));

    QCOMPARE(writeBadge(nfc, 4711), QString());
    QCOMPARE(persnrOn(_reader->memory()), 4711);
    QVERIFY(logText().contains(u"NFC-Token beschrieben: Personalnummer 4711"));
    // The written token lying on: no identification until it is laid on again.
    QTest::qWait(500);
    // Writing does not count as a new lay-on: still one signal after the write.
    QCOMPARE(badges.size(), 1);
    // Copied before takeAway, so the same written bytes can be laid on again as a fresh token.
    const QByteArray written = _reader->memory();
    QVERIFY(takeAway());
    QVERIFY(_reader->lay(written));
    QVERIFY(badges.wait(10000));
    QCOMPARE(badges.at(1).at(0).value<BadgeData>().persnr(), 4711);
}

void TestNfcService::aWriteWaitsForTheToken()
{
    QVERIFY(startReader());
    NfcService &nfc = *makeService();
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::ready);
    // A non-empty value to start with, so the final empty comparison proves the write really set
    // it.
    QString failure = QStringLiteral("läuft");
    bool done = false;
    // Kept in a local so the coroutine stays alive while the test waits on the event loop.
    QCoro::Task<void> task = writeInto(&nfc, &failure, &done);
    QTest::qWait(500);
    // No token lies on the reader yet, so the write must still be waiting after 500 ms.
    QVERIFY(!done);
    // A blank NTAG213 is enough: the write needs a tag, not an existing badge.
    QVERIFY(_reader->lay(VirtualTagReader::ntag213({})));
    QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
    QCOMPARE(failure, QString());
    QCOMPARE(persnrOn(_reader->memory()), 4711);
}

void TestNfcService::aTokenPulledAwayMidWriteNeverReadsAsAnotherNumber_data()
{
    // The loop steps by 1 near both ends and by 5 in between, giving rows at writes 0, 1, 2, 7,
    // 12, 17, 18 and 19.
    QTest::addColumn<int>("cutAt");
    // The badge of 4711 takes 19 pages: 19 writes, the first and the last into page 4.
    for (int cut = 0; cut <= 19; cut += (cut < 2 || cut > 16) ? 1 : 5) {
        QTest::addRow("at write %d", cut) << cut;
    }
}

void TestNfcService::aTokenPulledAwayMidWriteNeverReadsAsAnotherNumber()
{
    QFETCH(int, cutAt);

    QVERIFY(startReader());
    NfcService &nfc = *makeService();
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::ready);
    QVERIFY(_reader->lay(badgeMemory(1234)));
    // The virtual reader loses the token at the given write, as if it were pulled off mid-write.
    QVERIFY(_reader->cutAtWrite(cutAt));

    const QString failure = writeBadge(nfc, 4711);
    const int persnr = persnrOn(_reader->memory());
    // The encoded badge length in 4-byte pages, rounded up: 73 bytes give (73 + 3) / 4 = 19 pages.
    const int pages
        = static_cast<int>((BadgeTagFormat::encode(BadgeData(4711, kUserNr)).size() + 3) / 4);
    // A cut numbered past the last write never happens, so the write must succeed.
    if (cutAt > pages) {
        QCOMPARE(failure, QString());
        QCOMPARE(persnr, 4711);
        return;
    }
    // Any cut that hits is reported with the "removed too early" text, not as some other failure.
    QCOMPARE(failure, kRemovedText);
    // Before the first write the old badge stays; after it the token holds no badge.
    QCOMPARE(persnr, cutAt == 0 ? 1234 : -1);
}

void TestNfcService::refusedWrites_data()
{
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("message");

    // Three ways a write must fail, each expecting its own message. The extra ntag213 arguments
    // build the read-only and the too-small images.
    QTest::newRow("read-only by its capability container")
        << VirtualTagReader::ntag213(BadgeTagFormat::encode(BadgeData(1234, kUserNr)), 0x0F)
        << false << kProtectedText;
    // A normal image whose pages the reader locks after it has been laid on.
    QTest::newRow("locked pages") << badgeMemory(1234) << true << kProtectedText;
    QTest::newRow("too small") << VirtualTagReader::ntag213(
        BadgeTagFormat::encode(BadgeData(1234, kUserNr)), 0x00,
        0x06) << false << QStringLiteral("Das Token ist zu klein für die Ausweisdaten.");
}

void TestNfcService::refusedWrites()
{
    QFETCH(QByteArray, memory);
    QFETCH(bool, locked);
    QFETCH(QString, message);

    QVERIFY(startReader());
    NfcService &nfc = *makeService();
    QCOMPARE(blockingWait(nfc.checkStatus()), NfcStatus::ready);
    QVERIFY(_reader->lay(memory));
    if (locked) {
        QVERIFY(_reader->lock());
    }
    QCOMPARE(writeBadge(nfc, 4711), message);
    // A refused write must leave every byte of the tag as it was.
    QCOMPARE(_reader->memory(), memory);
    QVERIFY(logText().contains(u"NFC-Token nicht beschrieben"));
}

QTEST_GUILESS_MAIN(TestNfcService)
#include "tst_nfc_service.moc"
