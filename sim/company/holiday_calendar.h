#pragma once

#include "company/public_holiday.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

/// The public holidays the company keeps, by name from the German calendar (fixed dates and
/// those that follow Easter), computed for any year so that the demo never runs out of them.
class HolidayCalendar
{
public:
    struct Entry
    {
        QString name;
        bool half = false;
    };

    HolidayCalendar() = default;
    /// Fails with a message for a name the German calendar does not know.
    static std::optional<HolidayCalendar> of(const QList<Entry> &entries, QString *error);
    static QDate easterSunday(int year);

    std::optional<PublicHoliday> on(QDate day) const;
    QMap<QDate, PublicHoliday> ofYear(int year) const;

private:
    QList<Entry> _entries;
    mutable QHash<int, QMap<QDate, PublicHoliday>> _years;
};
