#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>

class CompanyState;
struct StaffAccount;
struct StampPair;

/// Fills the books with the demo company's past, generated relative to today from the
/// compact rules of the data file (weeks of stamps with breaks, vacations, sick days,
/// forgotten punch-outs, month requests), so that the demo never goes stale. The small
/// variations of the times are pseudo-random but the same for the same day.
class HistoryGenerator
{
public:
    explicit HistoryGenerator(CompanyState &state);

    /// Fails with a message for a rule that cannot be read.
    bool generate(const QJsonObject &root, QString *error);

private:
    struct Schedule
    {
        int start = 8 * 3600; // seconds after midnight
        int breakAt = 12 * 3600;
        int breakMinutes = 30;
        int device = 2;
    };

    bool _employee(const StaffAccount &account, const QJsonObject &rules, QString *error);
    bool _absences(const StaffAccount &account, const QJsonArray &rules, QString *error);
    bool _plannedVacations(const StaffAccount &account, const QJsonArray &rules, QString *error);
    void _stamps(const StaffAccount &account, const Schedule &schedule, bool today,
        const QSet<QDate> &forgotten, const QSet<QDate> &manual);
    void _day(const StaffAccount &account, const Schedule &schedule, QDate day, bool forgotten,
        bool manual);
    bool _months(const StaffAccount &account, const QJsonObject &overrides, QString *error);
    bool _isWorkday(const StaffAccount &account, QDate day) const;
    /// The working day `count` working days before (negative) or after today; 0 is today.
    QDate _workday(const StaffAccount &account, int count) const;
    QList<QDate> _workdaysFrom(const StaffAccount &account, QDate first, int count) const;

    CompanyState &_state;
    QDate _today;
    QDate _start;
    quint32 _seed = 1;
    QJsonObject _monthStates;
};
