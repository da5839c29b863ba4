#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "config/terminal_settings.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QvApiClient;

/// What the terminal asks the server about one employee and her bookings: identification
/// by staff number, the presence status, the bookings "Kommt", "Geht" and "Pause" and the
/// check for a stamp that is already there. The lists of employees are the
/// EmployeeDirectory's, the workplaces the WorkplaceService's and the service account's
/// rights AccountRights'.
///
/// Every request goes through the client with the service account; the employee is named by
/// `user_nr`. The settings are read afresh for each request. All operations throw
/// QvException on failure. The service keeps no state between calls; it and its client must
/// outlive the operations started on them.
class PunchService
{
public:
    using SettingsSource = std::function<TerminalSettings()>;

    PunchService(QvApiClient &client, SettingsSource settings, Clock clock = Clock());

    /// `GetUserByPersnr`, then `GetUsername`.
    QCoro::Task<Employee> identifyByStaffNumber(int staffNumber);
    /// `GetUserByPersnr`, then `GetUsername` and `WTGetUserStatus` at the same time; fails
    /// with the first failure of the two.
    QCoro::Task<std::pair<Employee, UserStatus>> identifyWithStatus(int staffNumber);
    QCoro::Task<UserStatus> loadStatus(QString userNr);

    /// `GetUsername` for a known user number; refuses the service account as an unknown
    /// employee.
    QCoro::Task<Employee> loadEmployee(QString userNr);

    /// `stampTime` is the moment of the button press (or of the queued punch), never the
    /// moment of sending. A call that returns counts as booked.
    QCoro::Task<void> punchIn(QString userNr, QString stampTime);
    QCoro::Task<void> punchOut(QString userNr, QString stampTime);
    /// One request for beginning and ending a break; the server decides which.
    QCoro::Task<void> toggleBreak(QString userNr, QString stampTime);

    /// The current local time as stamp time text.
    QString stampTime() const;
    /// "{year}-{MM}-{DD}T{hh}:{mm}:{ss}" of the wall-clock time, without fraction or zone.
    static QString stampTime(const QDateTime &time);

    /// The query the time-account requests add to restrict themselves to one employee.
    static QMap<QString, QString> visibleFor(const QString &userNr);

    /// True when the server already holds a stamp of that employee at that very second, so
    /// that a queued punch whose first attempt arrived after all is not booked twice.
    QCoro::Task<bool> hasStampAt(QString userNr, QString stamptime);
    /// `WTGetWorktimestampPairs`: the seconds of every come and leave stamp the server holds
    /// for the employee, in the form of stampSecond.
    QCoro::Task<QSet<QString>> stampSecondsOf(QString userNr);
    /// The wall-clock second of a stamp time text as "{yyyy}-{MM}-{dd}T{hh}:{mm}:{ss}"; none
    /// when the text is no stamp time.
    static std::optional<QString> stampSecond(const QString &stamptime);

private:
    QCoro::Task<QString> _resolve(int staffNumber);
    QCoro::Task<Employee> _loadEmployee(QString userNr);
    /// The row's user number is the service account's.
    bool _isOwnAccount(const QString &userNr) const;

    QvApiClient &_client;
    SettingsSource _settings;
    Clock _clock;
};
