/*
 * Builds JSON objects for data-driven Qt tests of records that must cope with members of the wrong
 * kind; addHostileRows adds both the column and its rows, so it belongs in a test's data function.
 */
#include "hostile_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace HostileJson {

QJsonObject object(const char *text)
{
    // Text that does not parse, or parses to something other than an object, yields an empty
    // object.
    return QJsonDocument::fromJson(text).object();
}

QJsonObject hostile(const QStringList &keys, const QJsonValue &junk)
{
    QJsonObject json;
    for (const QString &key : keys)
        json.insert(key, junk);
    return json;
}

void addHostileRows(const QStringList &keys)
{
    QTest::addColumn<QJsonObject>("json");
    QTest::newRow("empty object") << QJsonObject();
    QTest::newRow("nulls") << hostile(keys, QJsonValue::Null);
    QTest::newRow("arrays") << hostile(keys, QJsonArray{ 1, 2 });
    QTest::newRow("objects") << hostile(keys, QJsonObject{ { QStringLiteral("x"), 1 } });
}

} // namespace HostileJson
