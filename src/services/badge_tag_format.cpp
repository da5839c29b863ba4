/*
 * Reads and writes the data area of an NFC token holding one badge. The area is a run of TLV
 * blocks, and the first NDEF block holds an NDEF message. The first Well-Known Text record ("T")
 * in that message carries UTF-8 JSON with `persnr` and an optional `user_nr`. Cursor does the
 * bounds-checked reads. parse() walks the blocks, badgeFromMessage() the records and
 * badgeFromText() the text payload. Each failure returns a Reading with no badge and a German
 * problem text. `incomplete` is set when the bytes end before a block or terminator completes the
 * area. encode() writes the same layout back.
 */
#include "services/badge_tag_format.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

constexpr quint8 tlvNull = 0x00;
constexpr quint8 tlvNdef = 0x03;
constexpr quint8 tlvTerminator = 0xFE;
constexpr quint8 longLengthMark = 0xFF;

constexpr quint8 flagMessageBegin = 0x80;
constexpr quint8 flagMessageEnd = 0x40;
constexpr quint8 flagChunk = 0x20;
constexpr quint8 flagShortRecord = 0x10;
constexpr quint8 flagIdLength = 0x08;
constexpr quint8 tnfMask = 0x07;
constexpr quint8 tnfWellKnown = 0x01;

const QByteArray textType = QByteArrayLiteral("T");
const QByteArray language = QByteArrayLiteral("de");

/// Reads bytes from a buffer; every read past the end marks it as failed.
class Cursor
{
public:
    // A negative end means the whole buffer.
    explicit Cursor(const QByteArray &bytes, qsizetype begin = 0, qsizetype end = -1)
        : _bytes(bytes)
        , _pos(begin)
        , _end(end < 0 ? bytes.size() : end)
    { }

    bool atEnd() const { return _pos >= _end; }
    bool failed() const { return _failed; }
    qsizetype pos() const { return _pos; }

    // After the first overrun every read returns 0 and failed() stays true, so callers check
    // failed() once after a group of reads.
    quint32 byte()
    {
        if (_pos >= _end) {
            _failed = true;
            return 0;
        }
        return static_cast<quint8>(_bytes.at(_pos++));
    }

    // Reads count bytes, high byte first: 0x01 0x02 with count 2 gives 258.
    quint32 bigEndian(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | byte();
        }
        return value;
    }

    QByteArray take(quint32 count)
    {
        // The remaining length is compared in 64 bits against the unsigned count. On overrun the
        // cursor jumps to the end so the caller's loop stops.
        if (count > static_cast<quint64>(_end - _pos)) {
            _failed = true;
            _pos = _end;
            return {};
        }
        const QByteArray part = _bytes.mid(_pos, count);
        _pos += count;
        return part;
    }

private:
    // Only a reference is kept, so the buffer must outlive the Cursor.
    const QByteArray &_bytes;
    qsizetype _pos;
    qsizetype _end;
    bool _failed = false;
};

BadgeTagFormat::Reading problem(QString text)
{
    return { std::nullopt, std::move(text) };
}

BadgeTagFormat::Reading badgeFromText(const QByteArray &payload)
{
    if (payload.isEmpty()) {
        return problem(QStringLiteral("leerer Textdatensatz"));
    }
    // In the NDEF Text record's status byte, bit 7 marks UTF-16 and the low six bits give the
    // length of the language code.
    const auto status = static_cast<quint8>(payload.at(0));
    if (status & 0x80) {
        return problem(QStringLiteral("Textdatensatz in UTF-16"));
    }
    const int languageLength = status & 0x3F;
    // For example, a status of 2 with a two-byte payload needs 3 bytes and is rejected as cut off.
    if (1 + languageLength > payload.size()) {
        return problem(QStringLiteral("Textdatensatz abgeschnitten"));
    }
    QJsonParseError error{};
    // The text after the language code must be one JSON object.
    const QJsonDocument json = QJsonDocument::fromJson(payload.mid(1 + languageLength), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) {
        return problem(QStringLiteral("Text ist kein JSON-Objekt"));
    }
    const QJsonObject object = json.object();
    const QJsonValue persnr = object.value(QLatin1String("persnr"));
    // A non-number falls back to -1 and is rejected. Only whole numbers from 0 to maxPersnr pass.
    const double number = persnr.toDouble(-1);
    if (!persnr.isDouble() || number < 0 || number > BadgeTagFormat::maxPersnr
        || std::floor(number) != number) {
        return problem(QStringLiteral("persnr ist keine Personalnummer"));
    }
    const QJsonValue userNr = object.value(QLatin1String("user_nr"));
    // A missing user_nr is allowed and gives an empty text; any other non-string type is rejected.
    if (!userNr.isUndefined() && !userNr.isString()) {
        return problem(QStringLiteral("user_nr ist kein Text"));
    }
    return { BadgeData(static_cast<int>(number), userNr.toString()), {} };
}

BadgeTagFormat::Reading badgeFromMessage(const QByteArray &message)
{
    Cursor cursor(message);
    bool first = true;
    while (!cursor.atEnd()) {
        const quint32 header = cursor.byte();
        // Only the first record may carry the message-begin flag, and it must carry it.
        if (first != static_cast<bool>(header & flagMessageBegin)) {
            return problem(QStringLiteral("NDEF-Nachricht ohne gültigen Anfang"));
        }
        first = false;
        if (header & flagChunk) {
            return problem(QStringLiteral("NDEF-Datensatz in Teilen"));
        }
        const quint32 typeLength = cursor.byte();
        // A short record has a one-byte payload length; otherwise the length takes four bytes.
        const quint32 payloadLength = cursor.bigEndian((header & flagShortRecord) ? 1 : 4);
        // An ID length byte is present only when its flag is set. The ID itself is read past and
        // ignored.
        const quint32 idLength = (header & flagIdLength) ? cursor.byte() : 0;
        const QByteArray type = cursor.take(typeLength);
        cursor.take(idLength);
        const QByteArray payload = cursor.take(payloadLength);
        // One check covers the header, type, ID and payload reads together.
        if (cursor.failed()) {
            return problem(QStringLiteral("NDEF-Datensatz abgeschnitten"));
        }
        // The first text record decides the result; records of other types are skipped.
        if ((header & tnfMask) == tnfWellKnown && type == textType) {
            return badgeFromText(payload);
        }
        // Without a message-end flag the loop goes on until the bytes run out, then reports no
        // text record.
        if (header & flagMessageEnd) {
            break;
        }
    }
    return problem(QStringLiteral("kein Textdatensatz auf dem Token"));
}

// Lengths below 0xFF take one byte. Longer ones are written as 0xFF followed by two bytes, high
// first, so 300 becomes FF 01 2C.
QByteArray lengthField(qsizetype length)
{
    if (length < longLengthMark) {
        return QByteArray(1, static_cast<char>(length));
    }
    QByteArray field(1, static_cast<char>(longLengthMark));
    field.append(static_cast<char>(length >> 8));
    field.append(static_cast<char>(length & 0xFF));
    return field;
}

} // namespace

BadgeTagFormat::Reading BadgeTagFormat::parse(const QByteArray &dataArea)
{
    Cursor cursor(dataArea);
    while (!cursor.atEnd()) {
        const quint32 tag = cursor.byte();
        // Null blocks are padding without a length byte and are stepped over.
        if (tag == tlvNull) {
            continue;
        }
        // A terminator before any NDEF block means the area holds no message; this is reported as
        // complete.
        if (tag == tlvTerminator) {
            return problem(QStringLiteral("keine NDEF-Nachricht auf dem Token"));
        }
        quint32 length = cursor.byte();
        if (length == longLengthMark) {
            length = cursor.bigEndian(2);
        }
        const QByteArray value = cursor.take(length);
        // A block longer than the bytes given is marked incomplete rather than treated as a
        // finished reading.
        if (cursor.failed()) {
            Reading reading = problem(QStringLiteral("TLV-Block länger als der Speicher"));
            reading.incomplete = true;
            return reading;
        }
        // Only the first NDEF block is read. Blocks of other types are skipped by their length.
        if (tag == tlvNdef) {
            if (value.isEmpty()) {
                return problem(QStringLiteral("leere NDEF-Nachricht"));
            }
            return badgeFromMessage(value);
        }
    }
    // Running out of bytes without a terminator or an NDEF block also marks the reading
    // incomplete.
    Reading reading = problem(QStringLiteral("keine NDEF-Nachricht auf dem Token"));
    reading.incomplete = true;
    return reading;
}

QByteArray BadgeTagFormat::encode(const BadgeData &badge)
{
    // The status byte holds just the language code's length, with the UTF-16 bit clear. The
    // language code and the compact JSON follow it.
    QByteArray payload(1, static_cast<char>(language.size()));
    payload += language;
    payload += QJsonDocument(badge.toJson()).toJson(QJsonDocument::Compact);

    // A payload of up to 255 bytes is written as a short record with a one-byte length; a longer
    // one gets four bytes, high first.
    const bool shortRecord = payload.size() <= 0xFF;
    QByteArray record(1,
        static_cast<char>(flagMessageBegin | flagMessageEnd | tnfWellKnown
            | (shortRecord ? flagShortRecord : 0)));
    record.append(static_cast<char>(textType.size()));
    const qsizetype length = payload.size();
    for (int shift = shortRecord ? 0 : 24; shift >= 0; shift -= 8) {
        record.append(static_cast<char>((length >> shift) & 0xFF));
    }
    record += textType;
    record += payload;

    // The record is wrapped in one NDEF block and closed with a terminator, the layout parse()
    // reads back.
    QByteArray area(1, static_cast<char>(tlvNdef));
    area += lengthField(record.size());
    area += record;
    area.append(static_cast<char>(tlvTerminator));
    return area;
}

QByteArray BadgeTagFormat::blankHead()
{
    return QByteArray("\x03\x00\xFE\x00", 4);
}
