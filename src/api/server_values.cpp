#include "api/server_values.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ServerValues {

namespace {

bool isWholeNumber(const QJsonValue &value)
{
    return value.toVariant().typeId() == QMetaType::LongLong;
}

} // namespace

QString text(const QJsonValue &value)
{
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
            const qint64 whole = value.toInteger();
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
                return 0;
            return static_cast<int>(whole);
        }
        const double truncated = std::trunc(value.toDouble());
        // Converting a double outside int's range is undefined behaviour, not just a wrap.
        if (!std::isfinite(truncated) || truncated < std::numeric_limits<int>::min()
            || truncated > std::numeric_limits<int>::max())
            return 0;
        return static_cast<int>(truncated);
    }
    bool ok = false;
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
    return value.isBool() && value.toBool();
}

std::optional<QDateTime> parseServerDateTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    static const QRegularExpression zoneDesignator(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    QString local = value.toString().trimmed();
    if (local.isEmpty())
        return std::nullopt;
    local.remove(zoneDesignator);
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
    return QStringLiteral("Hinweis %1").arg(tag);
}

bool isEmptyGuid(const QString &guid)
{
    return guid.isEmpty()
        || sameGuid(guid, QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
}

bool sameGuid(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace ServerValues
