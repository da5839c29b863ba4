#pragma once

#include <QJsonObject>
#include <QStringList>

/// Server answers for the records' tolerance tests.
namespace HostileJson {

QJsonObject object(const char *text);
/// Every member set to the same value of the wrong kind.
QJsonObject hostile(const QStringList &keys, const QJsonValue &junk);
/// Adds the column "json" with rows whose members are all null, arrays or objects.
void addHostileRows(const QStringList &keys);

} // namespace HostileJson
