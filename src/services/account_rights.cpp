/*
 * Reads the service account's granted right numbers from the server and turns them into a
 * RightsReport.
 */
#include "services/account_rights.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "services/server_lists.h"

#include <QJsonObject>
#include <QSet>

namespace {

using ServerLists::listQuery;
using ServerLists::objectsOf;

} // namespace

AccountRights::AccountRights(QvApiClient &client)
    : _client(client)
{ }

QCoro::Task<RightsReport> AccountRights::accountRights()
{
    const QJsonValue answer = co_await _client.get(QStringLiteral("/api/userrights"), listQuery());
    QSet<QString> granted;
    for (const QJsonObject &object : objectsOf(answer)) {
        // `right_nr` is preferred; `rightnr` is read only when `right_nr` is absent.
        QJsonValue number = object.value(QLatin1String("right_nr"));
        if (number.isUndefined())
            number = object.value(QLatin1String("rightnr"));
        const QString text = ServerValues::text(number);
        // Entries without a usable number are skipped. The set also drops duplicate numbers.
        if (!text.isEmpty())
            granted.insert(text);
    }
    co_return RightsReport::from(granted, false);
}
