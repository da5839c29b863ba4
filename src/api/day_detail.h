#pragma once

#include "api/absence_day.h"

#include <QString>

#include <optional>

/// What is known about one day beyond its total.
class DayDetail
{
public:
    /// `isWorkday` is none when the server was not asked.
    DayDetail(
        QString holidayName, std::optional<AbsenceDay> absence, std::optional<bool> isWorkday);

    /// "" when the day is no holiday.
    const QString &holidayName() const { return _holidayName; }
    const std::optional<AbsenceDay> &absence() const { return _absence; }
    const std::optional<bool> &isWorkday() const { return _isWorkday; }

    bool isEmpty() const;
    /// The absence, else the holiday, else "frei" on a day off; "" when nothing is known.
    QString label() const;

    bool operator==(const DayDetail &) const = default;

private:
    QString _holidayName;
    std::optional<AbsenceDay> _absence;
    std::optional<bool> _isWorkday;
};
