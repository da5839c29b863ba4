#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

/// The figures of one employee's day, in decimal hours.
struct DayTotal
{
    enum Tag {
        holidayWork = 8,
        sickOnHoliday = 10,
        legalBreakMissed = 11,
        holiday = 14,
        notPunchedOut = 15,
        noTimes = 16,
        maximumHours = 17,
        weekendSurcharge = 20,
        vacationWork = 22,
    };

    QString userNr;
    QDate day;
    double actual = 0;
    double target = 0;
    double overtime = 0;
    double breaks = 0;
    double vacation = 0;
    double sick = 0;
    QString absenceType;
    bool manual = false;
    bool openPair = false; // a pair of an earlier day was never closed
    QList<int> tags;

    /// Tags as the server writes them: "15;11".
    QString tagText() const
    {
        QStringList parts;
        for (int tag : tags)
            parts.append(QString::number(tag));
        return parts.join(QLatin1Char(';'));
    }
};
