#pragma once

#include "api/holiday.h"

#include <QDate>
#include <QString>

#include <optional>

/// What the terminal warns about a day before someone books on it: a public holiday,
/// possibly one on which the working-time model forbids work, or a day that is no working
/// day at all. Unknown answers are none.
class DayNotice
{
public:
    DayNotice(std::optional<Holiday> holiday, std::optional<bool> isWorkday,
        std::optional<bool> canWorkOnHolidays);

    const std::optional<Holiday> &holiday() const { return _holiday; }
    const std::optional<bool> &isWorkday() const { return _isWorkday; }
    const std::optional<bool> &canWorkOnHolidays() const { return _canWorkOnHolidays; }

    /// The notice for today, none when there is nothing to say.
    std::optional<QString> forToday() const;
    /// The notice for that day, none when there is nothing to say.
    std::optional<QString> forDate(QDate day) const;

private:
    std::optional<QString> _text(const QString &holidaySubject, const QString &noWorkday) const;

    std::optional<Holiday> _holiday;
    std::optional<bool> _isWorkday;
    std::optional<bool> _canWorkOnHolidays;
};
