/*
 * Tests BadgeTagFormat's reading and writing of a badge in a tag's memory area. Test data is built
 * by textBlock, which wraps a text record in one block with a one-byte length. Several rows then
 * overwrite single bytes of such a block to break one field at a time. parse returns a Reading
 * with either a badge or a non-empty problem, plus an incomplete flag that tells the reader
 * whether to fetch more bytes. encode is checked against parse and against the size of a small
 * tag.
 */
#include "services/badge_tag_format.h"

#include <QTest>

namespace {

const QString kUserNr = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}");

/// A short well-known text record in German with the given text, as one NDEF block.
QByteArray textBlock(const QByteArray &text, quint8 header = 0xD1)
{
    // The payload is a status byte, the two-letter language and the text. Its length is stored in
    // one byte, so the whole record must stay within 255 bytes. The 66-byte badge JSON gives a
    // 69-byte payload and a 76-byte block.
    QByteArray payload = QByteArrayLiteral("\x02") + "de" + text;
    QByteArray record;
    record.append(static_cast<char>(header));
    record.append('\x01');
    record.append(static_cast<char>(payload.size()));
    record += "T" + payload;
    // In the result, index 0 holds 0x03, index 1 the record length, index 2 the record header,
    // index 4 the payload length and index 6 the status byte. The rows below overwrite these
    // indexes, and 0xFE ends the area.
    return QByteArrayLiteral("\x03") + static_cast<char>(record.size()) + record + '\xFE';
}

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

} // namespace

class TestBadgeTagFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void roundTripsAndFitsASmallTag_data();
    void roundTripsAndFitsASmallTag();
    void blankHeadReadsAsNoBadgeOverAnyBadge();
    void tellsWhenMoreBytesAreNeeded();
};

void TestBadgeTagFormat::parse_data()
{
    const QByteArray badge
        = R"({"persnr":4711,"user_nr":"{0A1B2C3D-0000-4000-8000-000000004711}"})";
    QTest::addColumn<QByteArray>("area");
    QTest::addColumn<int>("persnr");
    QTest::addColumn<QString>("userNr");

    QTest::newRow("badge") << textBlock(badge) << 4711 << kUserNr;
    QTest::newRow("null blocks and a lock block first")
        << hex("0000") + hex("0103a00c34") + textBlock(badge) << 4711 << kUserNr;
    QTest::newRow("long length field") << [&] {
        // Strips the 0x03, the one-byte length and the trailing 0xFE to get the bare record. The
        // block is then rewritten with 0xFF and a two-byte length.
        const QByteArray record = textBlock(badge).mid(2).chopped(1);
        return hex("03ff00") + static_cast<char>(record.size()) + record + hex("fe");
    }() << 4711 << kUserNr;
    QTest::newRow("foreign record before the badge") << [&] {
        // A URI record first, then the text record as the last one of the message.
        QByteArray text = textBlock(badge, 0x51).mid(2);
        text.chop(1);
        const QByteArray message = hex("910102550478") + text;
        return QByteArrayLiteral("\x03") + static_cast<char>(message.size()) + message + '\xFE';
    }() << 4711 << kUserNr;
    QTest::newRow("without user_nr") << textBlock(R"({"persnr":12})") << 12 << QString();
    QTest::newRow("six digits") << textBlock(R"({"persnr":999999})") << 999999 << QString();
    QTest::newRow("zero") << textBlock(R"({"persnr":0})") << 0 << QString();

    // Rows from here expect no badge, marked by -1 in the persnr column, and parse must then
    // report a problem.
    QTest::newRow("blank tag") << QByteArray(48, '\0') << -1 << QString();
    QTest::newRow("erased tag") << QByteArray(48, '\xff') << -1 << QString();
    QTest::newRow("empty area") << QByteArray() << -1 << QString();
    QTest::newRow("empty NDEF block") << hex("0300fe") << -1 << QString();
    QTest::newRow("terminator only") << hex("fe") << -1 << QString();
    QTest::newRow("oversized length") << hex("03ff7fff") + textBlock(badge) << -1 << QString();
    // Only 20 of the 76 bytes are kept, so the declared length runs past the data.
    QTest::newRow("length past the end") << textBlock(badge).left(20) << -1 << QString();
    QTest::newRow("long length cut off") << hex("03ff") << -1 << QString();
    QTest::newRow("record longer than its block") << [&] {
        QByteArray area = textBlock(badge);
        // Index 4 is the payload length; 0xF0 claims more bytes than the block holds.
        area[4] = static_cast<char>(0xF0);
        return area;
    }() << -1 << QString();
    QTest::newRow("string persnr") << textBlock(R"({"persnr":"4711"})") << -1 << QString();
    QTest::newRow("negative persnr") << textBlock(R"({"persnr":-4711})") << -1 << QString();
    QTest::newRow("seven digits") << textBlock(R"({"persnr":1000000})") << -1 << QString();
    QTest::newRow("fraction") << textBlock(R"({"persnr":47.5})") << -1 << QString();
    QTest::newRow("huge number") << textBlock(R"({"persnr":1e300})") << -1 << QString();
    QTest::newRow("no persnr") << textBlock(R"({"user_nr":"x"})") << -1 << QString();
    QTest::newRow("user_nr not text")
        << textBlock(R"({"persnr":4711,"user_nr":7})") << -1 << QString();
    QTest::newRow("JSON array") << textBlock("[4711]") << -1 << QString();
    QTest::newRow("plain digits") << textBlock("4711") << -1 << QString();
    QTest::newRow("garbage text") << textBlock("\x01\xff{") << -1 << QString();
    QTest::newRow("UTF-16 text") << [&] {
        QByteArray area = textBlock(badge);
        // Index 6 is the text payload's status byte, and the row expects the changed value to be
        // refused.
        area[6] = static_cast<char>(0x82);
        return area;
    }() << -1 << QString();
    QTest::newRow("language longer than the record") << [&] {
        QByteArray area = textBlock("");
        // With empty text the record ends right after the language. A larger language length in
        // the status byte therefore points past the record's end.
        area[6] = 0x3F;
        return area;
    }() << -1 << QString();
    QTest::newRow("only a URI record")
        << hex("030ad101065504") + "ab.de" + hex("fe") << -1 << QString();
    QTest::newRow("MIME record with the badge JSON") << [&] {
        QByteArray area = textBlock(badge);
        // Index 2 is the record header. Only that byte changes, so the JSON itself is still valid.
        area[2] = static_cast<char>(0xD2);
        return area;
    }() << -1 << QString();
    QTest::newRow("chunked record") << textBlock(badge, 0xB1) << -1 << QString();
    QTest::newRow("first record without begin flag") << textBlock(badge, 0x51) << -1 << QString();
}

void TestBadgeTagFormat::parse()
{
    QFETCH(QByteArray, area);
    QFETCH(int, persnr);
    QFETCH(QString, userNr);

    const BadgeTagFormat::Reading reading = BadgeTagFormat::parse(area);
    if (persnr < 0) {
        // The failure message shows the persnr that a rejected row unexpectedly produced.
        QVERIFY2(!reading.badge, qPrintable(QString::number(reading.badge->persnr())));
        QVERIFY(!reading.problem.isEmpty());
        return;
    }
    QVERIFY2(reading.badge, qPrintable(reading.problem));
    QCOMPARE(reading.badge->persnr(), persnr);
    QCOMPARE(reading.badge->userNr(), userNr);
    QVERIFY(reading.problem.isEmpty());
}

void TestBadgeTagFormat::roundTripsAndFitsASmallTag_data()
{
    QTest::addColumn<int>("persnr");
    QTest::addColumn<QString>("userNr");
    QTest::newRow("typical") << 4711 << kUserNr;
    QTest::newRow("zero, no server number") << 0 << QString();
    QTest::newRow("six digits, umlaut") << 999999 << QStringLiteral("{Müller}");
    QTest::newRow("long server number") << 1 << QString(300, u'x');
}

void TestBadgeTagFormat::roundTripsAndFitsASmallTag()
{
    QFETCH(int, persnr);
    QFETCH(QString, userNr);

    const QByteArray area = BadgeTagFormat::encode(BadgeData(persnr, userNr));
    const BadgeTagFormat::Reading reading = BadgeTagFormat::parse(area);
    QVERIFY2(reading.badge, qPrintable(reading.problem));
    QCOMPARE(reading.badge->persnr(), persnr);
    QCOMPARE(reading.badge->userNr(), userNr);
    // The 300-character user number cannot fit a small tag, so that row checks only the round
    // trip.
    if (userNr.size() < 100) {
        // NTAG213, the smallest common tag, has 144 bytes.
        QVERIFY2(area.size() <= 144, qPrintable(QString::number(area.size())));
    }
}

void TestBadgeTagFormat::blankHeadReadsAsNoBadgeOverAnyBadge()
{
    QByteArray area = BadgeTagFormat::encode(BadgeData(4711, kUserNr));
    QCOMPARE(BadgeTagFormat::blankHead().size(), 4);
    // Only the first four bytes are overwritten. The rest of the old badge stays behind and must
    // still be ignored.
    area.replace(0, 4, BadgeTagFormat::blankHead());
    QVERIFY(!BadgeTagFormat::parse(area).badge);
}

void TestBadgeTagFormat::tellsWhenMoreBytesAreNeeded()
{
    // The reader reads page by page and stops once the badge's block is complete.
    const QByteArray area = BadgeTagFormat::encode(BadgeData(4711, kUserNr));
    // The last byte is the 0xFE terminator; the block itself is complete one byte earlier.
    const qsizetype blockEnd = area.size() - 1;
    for (qsizetype length = 0; length < blockEnd; ++length) {
        // Every shorter prefix, including the empty one, must ask for more bytes.
        QVERIFY2(BadgeTagFormat::parse(area.left(length)).incomplete,
            qPrintable(QString::number(length)));
    }
    QVERIFY(!BadgeTagFormat::parse(area.left(blockEnd)).incomplete);
    QVERIFY(!BadgeTagFormat::parse(area).incomplete);
    // 144 zero bytes hold no block yet, so the reader must keep reading. A terminator after the
    // zeros ends the search.
    QVERIFY(BadgeTagFormat::parse(QByteArray(144, '\0')).incomplete);
    QVERIFY(!BadgeTagFormat::parse(hex("0000fe")).incomplete);
    // A complete block with an invalid badge is a finished read, not a reason to read on.
    QVERIFY(!BadgeTagFormat::parse(textBlock(R"({"persnr":"1"})")).incomplete);
}

QTEST_GUILESS_MAIN(TestBadgeTagFormat)
#include "tst_badge_tag_format.moc"
