/*
 * Shared helpers for list answers. objectsOf keeps only the object items of an array answer,
 * listQuery asks for one page of maximumRows, and isServiceAccount compares a row against the
 * client's service user number.
 */
#include "services/server_lists.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"

#include <QJsonArray>

namespace ServerLists {

QList<QJsonObject> objectsOf(const QJsonValue &answer)
{
    QList<QJsonObject> objects;
    if (!answer.isArray())
        return objects;
    const QJsonArray array = answer.toArray();
    for (const QJsonValue &item : array) {
        if (item.isObject())
            objects.append(item.toObject());
    }
    return objects;
}

QMap<QString, QString> listQuery()
{
    return { { QStringLiteral("pagesize"), QString::number(maximumRows) } };
}

bool isServiceAccount(const QvApiClient &client, const QString &userNr)
{
    const QString own = client.serviceUserNr();
    // While the client's own number is empty, no row is taken for the service account.
    return !own.isEmpty() && ServerValues::sameGuid(own, userNr);
}

} // namespace ServerLists
