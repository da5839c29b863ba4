/*
 * Builds one employee-list row from a server JSON object and answers two questions about it: how
 * to show the name, and whether a search text hits it. fromJson reads every member through
 * ServerValues and trims only the two name parts, so fullName and matches work on trimmed names
 * while username stays as sent.
 */
#include "api/employee_summary.h"

#include "api/server_values.h"

#include <QStringList>

EmployeeSummary EmployeeSummary::fromJson(const QJsonObject &json)
{
    EmployeeSummary summary;
    summary._userNr = ServerValues::text(json.value(QLatin1String("user_nr")));
    summary._username = ServerValues::text(json.value(QLatin1String("username")));
    summary._firstname = ServerValues::trimmedText(json.value(QLatin1String("firstname")));
    summary._lastname = ServerValues::trimmedText(json.value(QLatin1String("lastname")));
    summary._persnr = ServerValues::toInt(json.value(QLatin1String("persnr")));
    return summary;
}

QString EmployeeSummary::fullName() const
{
    QStringList parts;
    if (!_lastname.isEmpty())
        parts.append(_lastname);
    if (!_firstname.isEmpty())
        parts.append(_firstname);
    // With only a first name "Ana" the list has one part and the result is "Ana", with no comma.
    return parts.join(QStringLiteral(", "));
}

bool EmployeeSummary::matches(const QString &query) const
{
    // The query is trimmed and lowered once, while each field is lowered on every call, so " KA "
    // finds username "ka7".
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    return _lastname.toLower().contains(needle) || _firstname.toLower().contains(needle)
        || _username.toLower().contains(needle) || QString::number(_persnr).contains(needle);
}
