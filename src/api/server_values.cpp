#include "api/server_values.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ServerValues {

namespace {

bool isWholeNumber(const QJsonValue &value)
{
    // A JSON number held as an integer converts to a LongLong variant, a fractional one does not.
    // This tells 3 from 3.5 without comparing doubles.
    return value.toVariant().typeId() == QMetaType::LongLong;
}

/// The digits at `from` of `text` as a number, or -1.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // Returns -1 at the first non-digit, which digits alone can never produce. For "2024" it
    // computes ((2*10+0)*10+2)*10+4 = 2024.
    int number = 0;
    for (const QChar digit : text.sliced(from, count)) {
        if (digit < u'0' || digit > u'9')
            return -1;
        number = number * 10 + (digit.unicode() - u'0');
    }
    return number;
}

/// The server's usual form "yyyy-MM-ddTHH:mm:ss", read without the general parser (a list
/// of stamp pairs carries two per pair); nothing for anything else ("24:00:00" and a
/// time that the clock skips included), which the general parser then decides.
std::optional<QDateTime> parsePlainStamp(QStringView text)
{
    // Checks fixed positions in the 19-character form yyyy-MM-ddTHH:mm:ss. A zone suffix or
    // fractional seconds changes the length and sends the text to the general parser.
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T'
        || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const int fields[] = { digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2),
        digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2) };
    if (std::ranges::any_of(fields, [](int field) { return field < 0; }))
        return std::nullopt;
    // QDate rejects month 13 or day 31 of a 30-day month, and QTime rejects hour 24, so such
    // fields give nothing here.
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Gives nothing whenever Qt marks the local wall-clock time invalid.
    const QDateTime wallClock(date, time, Qt::LocalTime);
    if (!wallClock.isValid())
        return std::nullopt;
    return wallClock;
}

} // namespace

QString text(const QJsonValue &value)
{
    // Whole numbers go through toInteger, so 5 prints "5", not "5.0", and large integers keep
    // every digit. Fractional numbers use the shortest form that reads back as the same double, so
    // 0.1 gives "0.1".
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (isWholeNumber(value))
            return QString::number(value.toInteger());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Object:
    case QJsonValue::Array:
    case QJsonValue::Undefined:
        // These have no text form and fall through to the empty string.
        break;
    }
    return {};
}

QString trimmedText(const QJsonValue &value)
{
    return text(value).trimmed();
}

int toInt(const QJsonValue &value)
{
    if (value.isDouble()) {
        if (isWholeNumber(value)) {
            // A whole number outside int, such as 3000000000, gives 0 rather than a wrapped value.
            const qint64 whole = value.toInteger();
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
                return 0;
            return static_cast<int>(whole);
        }
        // Fractional numbers are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double truncated = std::trunc(value.toDouble());
        // Converting a double outside int's range is undefined behaviour, not just a wrap.
        if (!std::isfinite(truncated) || truncated < std::numeric_limits<int>::min()
            || truncated > std::numeric_limits<int>::max())
            return 0;
        return static_cast<int>(truncated);
    }
    bool ok = false;
    // Texts, and the "true"/"false" of truth values, are trimmed and read as base-10 integers. "
    // 42 " gives 42, while "4.5" and "true" fail and give 0.
    const int parsed = text(value).trimmed().toInt(&ok, 10);
    return ok ? parsed : 0;
}

double toDouble(const QJsonValue &value)
{
    double result = 0;
    if (value.isDouble()) {
        result = value.toDouble();
    } else {
        bool ok = false;
        result = text(value).trimmed().toDouble(&ok);
        if (!ok)
            return 0;
    }
    // "inf" and "nan" parse, but no hour or day figure can be one.
    return std::isfinite(result) ? result : 0;
}

bool isTrue(const QJsonValue &value)
{
    // The text "true" and the number 1 both count as false.
    return value.isBool() && value.toBool();
}

std::optional<QDateTime> parseServerDateTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString raw = value.toString();
    // The fixed form is tried first. It cannot carry a zone, so any text with a suffix goes on to
    // the pattern path.
    if (const std::optional<QDateTime> plain = parsePlainStamp(raw))
        return plain;
    // Matches a trailing "Z", "+hh:mm" or "+hhmm" only at the very end. "T08:00:00+01:00" thus
    // loses "+01:00".
    static const QRegularExpression zoneDesignator(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    // Trimming happens only here, so a stamp with surrounding blanks fails the fast path and is
    // read by the general parser.
    QString local = raw.trimmed();
    if (local.isEmpty())
        return std::nullopt;
    local.remove(zoneDesignator);
    // Qt's ISO reader also accepts a date alone, which then stands for its midnight.
    const QDateTime parsed = QDateTime::fromString(local, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // Rebuilt from its fields so that a designator the pattern does not know ("+02", "z")
    // is dropped as well instead of being applied.
    QDateTime wallClock(parsed.date(), parsed.time(), Qt::LocalTime);
    if (!wallClock.isValid())
        return std::nullopt;
    return wallClock;
}

QList<int> parseWarningTags(const QJsonValue &value)
{
    QList<int> tags;
    // "8; 14;x;8" gives [8, 14, 8], and a number member 8 gives [8]. A null or object member
    // splits into one empty piece that fails to parse, so the list stays empty.
    const QStringList pieces = text(value).split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        bool ok = false;
        const int tag = piece.trimmed().toInt(&ok, 10);
        if (ok)
            tags.append(tag);
    }
    return tags;
}

bool isWarningTagCritical(int tag)
{
    // The listed tags only inform. Any other tag, including one without a label, counts as
    // critical.
    switch (tag) {
    case 8:
    case 14:
    case 19:
    case 20:
    case 22:
        return false;
    default:
        return true;
    }
}

QString warningTagLabel(int tag)
{
    static const QHash<int, QString> labels = {
        { 0, QStringLiteral("Kernzeitanfang") },
        { 1, QStringLiteral("Kernzeitende") },
        { 2, QStringLiteral("Rahmenzeitanfang") },
        { 3, QStringLiteral("Rahmenzeitende") },
        { 4, QStringLiteral("Pausenanfang") },
        { 5, QStringLiteral("Pausenende") },
        { 6, QStringLiteral("Gleitzeitstart") },
        { 7, QStringLiteral("Gleitzeitende") },
        { 8, QStringLiteral("Arbeitet am Feiertag") },
        { 9, QStringLiteral("Kein Arbeitstag") },
        { 10, QStringLiteral("Krank am Feiertag") },
        { 11, QStringLiteral("Gesetzliche Pflichtpause nicht erreicht") },
        { 12, QStringLiteral("Maximale Pause überschritten") },
        { 13, QStringLiteral("Krank ohne AU") },
        { 14, QStringLiteral("Feiertag") },
        { 15, QStringLiteral("Nicht ausgestempelt") },
        { 16, QStringLiteral("Keine Zeiten") },
        { 17, QStringLiteral("Maximale Arbeitsstunden überschritten") },
        { 18, QStringLiteral("Minimale Pauseneinheit unterschritten") },
        { 19, QStringLiteral("Zuschlag Spätarbeit") },
        { 20, QStringLiteral("Zuschlag Feiertag/Wochenende") },
        { 21, QStringLiteral("Keine Beschäftigung") },
        { 22, QStringLiteral("Arbeitet an Urlaubstag") },
        { 23, QStringLiteral("Krank AU wird nachgeliefert") },
    };
    const auto found = labels.constFind(tag);
    if (found != labels.constEnd())
        return *found;
    // A tag without an entry, such as 42, reads "Hinweis 42".
    return QStringLiteral("Hinweis %1").arg(tag);
}

bool isEmptyGuid(const QString &guid)
{
    // Matching goes through sameGuid, so the braces must be present for the all-ones GUID to count
    // as empty.
    return guid.isEmpty()
        || sameGuid(guid, QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
}

bool sameGuid(const QString &a, const QString &b)
{
    // Only letter case is ignored. Braces and hyphens must match exactly, so "{abc}" and "abc"
    // differ.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace ServerValues
