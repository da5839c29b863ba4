#pragma once

#include <QDate>
#include <QSet>
#include <QString>

/// One account of the company: an employee, the terminal's service account or an
/// administrator. Master data; the login counters live with the login desk.
struct StaffAccount
{
    QString userNr;
    int persnr = 0;
    QString firstname;
    QString lastname;
    QString username; // display name
    QString loginName;
    QString passwordHash;
    QString email;
    bool isAdmin = false;
    bool worktime = true; // working time is recorded for this account
    QSet<QString> rights; // catalogue keys
    QString workgroup;
    QString workplaceNr; // default workplace
    QString workModelNr;
    QDate employedSince;
    double vacationDays = 0; // per year
    double vacationCarryOver = 0;
    double overtimeStart = 0; // balance before the recorded history
    bool photo = false;

    bool hasRight(const QString &key) const { return isAdmin || rights.contains(key); }
    bool employedOn(QDate day) const
    {
        return worktime && employedSince.isValid() && day.isValid() && day >= employedSince;
    }
};
