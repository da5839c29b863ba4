/*
 * Keeps what is known about one day beyond its total and picks one label from it by priority.
 */
#include "api/day_detail.h"

DayDetail::DayDetail(
    QString holidayName, std::optional<AbsenceDay> absence, std::optional<bool> isWorkday)
    : _holidayName(std::move(holidayName))
    , _absence(std::move(absence))
    , _isWorkday(isWorkday)
{ }

bool DayDetail::isEmpty() const
{
    // A known isWorkday of false still makes the day non-empty.
    return _holidayName.isEmpty() && !_absence && !_isWorkday;
}

QString DayDetail::label() const
{
    // An absence outranks a holiday, so an absence on a holiday shows the absence type.
    if (_absence)
        return _absence->label();
    if (!_holidayName.isEmpty())
        return _holidayName;
    if (_isWorkday.has_value() && !*_isWorkday)
        return QStringLiteral("frei");
    return {};
}
