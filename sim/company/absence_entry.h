#pragma once

#include <QDate>
#include <QString>

/// One day (or half day) of absence of an employee.
struct AbsenceEntry
{
    enum class Kind { vacation, sick, other };

    QString nr;
    QString userNr;
    QDate day;
    QString typeName; // "Urlaub", "Krank", ...
    bool half = false;
    bool cancelled = false; // "storniert": kept on record, counts for nothing
    QString requestNr; // the vacation request it came from, if any

    Kind kind() const
    {
        if (typeName == QLatin1String("Urlaub"))
            return Kind::vacation;
        if (typeName == QLatin1String("Krank"))
            return Kind::sick;
        return Kind::other;
    }
};
