/*
 * Builds an Employee from the server's JSON. When `username` is blank it joins first and last name
 * for the display name. It also derives the initials shown in place of a photo and a label for log
 * lines.
 */
#include "api/employee.h"

#include "api/server_values.h"

#include <QStringList>

namespace {

/// The first character, kept whole when it lies outside the Basic Multilingual Plane.
QString firstLetter(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A first character outside the Basic Multilingual Plane is stored as a surrogate pair, and
    // taking two code units keeps it whole.
    return text.left(text.front().isHighSurrogate() ? 2 : 1);
}

} // namespace

Employee Employee::fromJson(const QJsonObject &json)
{
    Employee employee;
    employee._userNr = ServerValues::text(json.value(QLatin1String("user_nr")));
    employee._firstname = ServerValues::trimmedText(json.value(QLatin1String("firstname")));
    employee._lastname = ServerValues::trimmedText(json.value(QLatin1String("lastname")));
    employee._name = ServerValues::trimmedText(json.value(QLatin1String("username")));
    // Example: firstname "Anna" with an empty lastname gives "Anna" with no trailing space; with
    // both empty the name stays "".
    if (employee._name.isEmpty()) {
        QStringList parts;
        if (!employee._firstname.isEmpty())
            parts.append(employee._firstname);
        if (!employee._lastname.isEmpty())
            parts.append(employee._lastname);
        employee._name = parts.join(QLatin1Char(' '));
    }
    employee._persnr = ServerValues::toInt(json.value(QLatin1String("persnr")));
    employee._loginName = ServerValues::trimmedText(json.value(QLatin1String("loginname")));
    return employee;
}

QString Employee::initials() const
{
    // Example: "anna" and "berg" give "AB". The name is used only when both first and last name
    // are empty.
    QString letters = firstLetter(_firstname) + firstLetter(_lastname);
    if (letters.isEmpty())
        letters = firstLetter(_name);
    if (letters.isEmpty())
        return QStringLiteral("?");
    return letters.toUpper();
}

QString Employee::logLabel() const
{
    return QStringLiteral("%1 (%2)").arg(_name).arg(_persnr);
}
