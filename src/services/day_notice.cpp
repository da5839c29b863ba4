/*
 * Builds the warning text for a day from three optional server answers. A holiday comes first,
 * with an added sentence when work on holidays is forbidden; otherwise a known non-working day
 * gives its sentence, and otherwise there is no text.
 */
#include "services/day_notice.h"

#include "format/display_formats.h"

DayNotice::DayNotice(std::optional<Holiday> holiday, std::optional<bool> isWorkday,
    std::optional<bool> canWorkOnHolidays)
    : _holiday(std::move(holiday))
    , _isWorkday(isWorkday)
    , _canWorkOnHolidays(canWorkOnHolidays)
{ }

std::optional<QString> DayNotice::forToday() const
{
    return _text(QStringLiteral("Heute"),
        QStringLiteral("Heute ist laut Arbeitszeitmodell kein Arbeitstag."));
}

std::optional<QString> DayNotice::forDate(QDate day) const
{
    const QString date = formatDate(day);
    return _text(
        date, QStringLiteral("Laut Arbeitszeitmodell ist der %1 kein Arbeitstag.").arg(date));
}

// Called by both forToday and forDate with their own subject and no-workday sentence, so both keep
// the same precedence. For example, a half holiday named X on a date gives "<date> ist ein halber
// Feiertag: X."
std::optional<QString> DayNotice::_text(
    const QString &holidaySubject, const QString &noWorkday) const
{
    if (_holiday) {
        const QString kind = _holiday->half() ? QStringLiteral("ein halber Feiertag")
                                              : QStringLiteral("ein Feiertag");
        QString text = QStringLiteral("%1 ist %2: %3.").arg(holidaySubject, kind, _holiday->name());
        // Comparing the optional with false holds only for a known false, so an unknown answer
        // adds no sentence.
        if (_canWorkOnHolidays == false)
            text += QStringLiteral(
                " Laut Arbeitszeitmodell soll an Feiertagen nicht gearbeitet werden.");
        return text;
    }
    // An unknown workday answer yields no notice, just like a known true.
    if (_isWorkday == false)
        return noWorkday;
    return std::nullopt;
}
