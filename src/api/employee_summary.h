#pragma once

#include <QJsonObject>
#include <QString>

/// One row of an employee list (an item of the `SearchUser` answer).
class EmployeeSummary
{
public:
    static EmployeeSummary fromJson(const QJsonObject &json);

    const QString &userNr() const { return _userNr; }
    /// As the server sends it, not trimmed.
    const QString &username() const { return _username; }
    const QString &firstname() const { return _firstname; }
    const QString &lastname() const { return _lastname; }
    int persnr() const { return _persnr; }

    /// "{lastname}, {firstname}", leaving out an empty part.
    QString fullName() const;
    /// Case-insensitive search in the names and the staff number; an empty query matches.
    bool matches(const QString &query) const;

private:
    EmployeeSummary() = default;

    QString _userNr;
    QString _username;
    QString _firstname;
    QString _lastname;
    int _persnr = 0;
};
