/*
 * Parses and compares release numbers. Each dot-separated part must consist only of ASCII digits
 * and fit an int.
 */
#include "services/app_version.h"

#include <QStringList>

#include <array>

namespace {

std::optional<int> wholeNumber(const QString &part)
{
    const QString digits = part.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        // Checking each character rejects signs and spaces inside a part, such as "-1" or "+1",
        // which toInt alone would accept.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    // toInt still fails on too many digits, for example "99999999999", and such a part gives none.
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<AppVersion> AppVersion::tryParse(const QString &text)
{
    // Everything from the first "+" on is dropped, so "2.0.1+build7" parses as 2.0.1.
    const QString core = text.section(QLatin1Char('+'), 0, 0).trimmed();
    if (core.isEmpty())
        return std::nullopt;
    const QStringList parts = core.split(QLatin1Char('.'));
    // More than three parts give none. An empty part, as in "1..2", fails in wholeNumber.
    if (parts.size() > 3)
        return std::nullopt;
    std::array<int, 3> numbers{ 0, 0, 0 };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<int> number = wholeNumber(parts.at(i));
        if (!number)
            return std::nullopt;
        numbers.at(i) = *number;
    }
    return AppVersion{ numbers[0], numbers[1], numbers[2] };
}

QString AppVersion::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

int AppVersion::compareTo(const AppVersion &other) const
{
    // The defaulted comparison orders by major, then minor, then patch; it is reduced here to -1,
    // 0 or 1.
    const std::strong_ordering order = *this <=> other;
    if (order < 0)
        return -1;
    return order > 0 ? 1 : 0;
}
