#pragma once

#include "company/public_holiday.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

/// The public holidays the company keeps, by name from the German calendar (fixed dates and
/// those that follow Easter), computed for any year so that the demo never runs out of them,
/// and company holidays of any name placed relative to today.
class HolidayCalendar
{
public:
    struct Entry
    {
        QString name;
        bool half = false;
        /// A company holiday: no date of its own, placed by placeCompanyDays().
        bool companyDay = false;
    };

    HolidayCalendar() = default;
    /// Fails with a message for a name the German calendar does not know.
    static std::optional<HolidayCalendar> of(const QList<Entry> &entries, QString *error);
    static QDate easterSunday(int year);

    /// Places the company holidays in the week of `today` (its Friday, or its Monday from
    /// Friday on), so that this week and the two before always hold a holiday on a working
    /// day; only when no holiday of the calendar does already.
    void placeCompanyDays(QDate today);

    std::optional<PublicHoliday> on(QDate day) const;
    QMap<QDate, PublicHoliday> ofYear(int year) const;

private:
    QList<Entry> _entries;
    QMap<QDate, PublicHoliday> _companyDays;
    mutable QHash<int, QMap<QDate, PublicHoliday>> _years;
};
