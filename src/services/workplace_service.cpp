/*
 * Wraps the server's workplace calls on top of QvApiClient: a filtered, sorted list from the REST
 * endpoint, the workplace of a running stamp, and the change of that workplace by RPC. The free
 * helpers build the parameter objects, which go straight to the client. Between calls the service
 * keeps nothing but the client reference.
 */
#include "services/workplace_service.h"

#include "api/qv_api_client.h"
#include "api/server_values.h"
#include "config/ordered_json_object.h"
#include "services/server_lists.h"

#include <QJsonObject>

#include <algorithm>

namespace {

using ServerLists::listQuery;
using ServerLists::objectsOf;

/// The RPC parameters, built outside the coroutines: GCC cannot keep an initializer list of
/// literal keys across a suspension.
OrderedJsonObject activeStampParams(const UserStatus &status)
{
    return {
        { QStringLiteral("user_nr"), status.userNr() },
        { QStringLiteral("worktimestamp_nr"), status.activeWorktimestampNr() },
    };
}

OrderedJsonObject setWorkplaceParams(const QString &stampNr, const QString &workplaceNr)
{
    return {
        { QStringLiteral("worktimestamp_nr"), stampNr },
        { QStringLiteral("workplace_nr"), workplaceNr },
    };
}

} // namespace

WorkplaceService::WorkplaceService(QvApiClient &client)
    : _client(client)
{ }

QCoro::Task<QString> WorkplaceService::activeWorkplaceNr(UserStatus status)
{
    // A workplace already in the status wins; the RPC is only a fallback for a status that names a
    // running stamp but no workplace.
    if (!ServerValues::isEmptyGuid(status.workplaceNr()))
        co_return status.workplaceNr();
    if (status.activeWorktimestampNr().isEmpty())
        co_return QString();
    const QJsonValue answer = co_await _client.rpc(
        QStringLiteral("WTGetActiveWorktimestamp"), activeStampParams(status));
    // An answer that is not an object yields "" instead of a workplace number.
    if (!answer.isObject())
        co_return QString();
    co_return ServerValues::text(answer.toObject().value(QLatin1String("workplace_nr")));
}

QCoro::Task<void> WorkplaceService::setWorkplace(QString stampNr, QString workplaceNr)
{
    co_await _client.rpc(
        QStringLiteral("WTWorktimestampSetWorkplace"), setWorkplaceParams(stampNr, workplaceNr));
}

QCoro::Task<QList<Workplace>> WorkplaceService::loadWorkplaces()
{
    const QJsonValue answer = co_await _client.get(QStringLiteral("/api/workplaces"), listQuery());
    QList<Workplace> workplaces;
    for (const QJsonObject &object : objectsOf(answer)) {
        Workplace workplace = Workplace::fromJson(object);
        // Inactive entries and entries without a number are dropped before sorting.
        if (workplace.active() && !workplace.workplaceNr().isEmpty())
            workplaces.append(std::move(workplace));
    }
    // stable_sort keeps the server's order for names that differ only in case, such as "Lager" and
    // "lager"; "alpha" still comes before "Beta".
    std::stable_sort(
        workplaces.begin(), workplaces.end(), [](const Workplace &a, const Workplace &b) {
            return a.workplaceName().toLower() < b.workplaceName().toLower();
        });
    co_return workplaces;
}
