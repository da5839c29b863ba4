#pragma once

#include <QJsonObject>
#include <QString>

/// The identified person. Built only from the `GetUsername` answer, to which the caller adds
/// `user_nr` with the number it asked for.
class Employee
{
public:
    static Employee fromJson(const QJsonObject &json);

    const QString &userNr() const { return _userNr; }
    /// `username`, or first and last name when the server has no display name.
    const QString &name() const { return _name; }
    const QString &firstname() const { return _firstname; }
    const QString &lastname() const { return _lastname; }
    /// The staff number.
    int persnr() const { return _persnr; }
    const QString &loginName() const { return _loginName; }

    /// Shown in place of a photo; "?" when the server gave no name at all.
    QString initials() const;
    /// "{name} ({persnr})", the subject of log lines about this employee.
    QString logLabel() const;

private:
    Employee() = default;

    QString _userNr;
    QString _name;
    QString _firstname;
    QString _lastname;
    int _persnr = 0;
    QString _loginName;
};
