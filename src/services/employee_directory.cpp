/*
 * Fetches the employee search list and the presence board through the client's RPC and turns each
 * object of the answer into a row. The service account's own row is dropped from both lists, and
 * the presence board also drops rows without a display name. Plain functions build the parameter
 * objects before each call.
 */
#include "services/employee_directory.h"

#include "api/qv_api_client.h"
#include "config/ordered_json_object.h"
#include "services/server_lists.h"

#include <QJsonObject>

namespace {

using ServerLists::objectsOf;

/// Upper bound of rows the lists ask for.
constexpr int kListSize = ServerLists::maximumRows;

/// The RPC parameters, built outside the coroutines: GCC cannot keep an initializer list of
/// literal keys across a suspension.
OrderedJsonObject searchParams(EmployeeVisibility visibility, bool worktimeOnly)
{
    // An empty name with kListSize as the count asks for up to that many employees of the given
    // visibility code; isWorktime carries worktimeOnly.
    return {
        { QStringLiteral("name"), QString() },
        { QStringLiteral("numberOfUsers"), kListSize },
        { QStringLiteral("avisibility"), employeeVisibilityCode(visibility) },
        { QStringLiteral("isWorktime"), worktimeOnly },
    };
}

OrderedJsonObject presenceBoardParams()
{
    // The fixed values ask for rows sorted by last name ascending, with active timestamps only, up
    // to kListSize rows.
    return {
        { QStringLiteral("iVisibility"), 2 },
        { QStringLiteral("sortfield"), QStringLiteral("lastname") },
        { QStringLiteral("sortdirection"), QStringLiteral("asc") },
        { QStringLiteral("username"), QString() },
        { QStringLiteral("activetimestamponly"), true },
        { QStringLiteral("count"), kListSize },
    };
}

} // namespace

EmployeeDirectory::EmployeeDirectory(QvApiClient &client)
    : _client(client)
{ }

QCoro::Task<QList<EmployeeSummary>> EmployeeDirectory::searchEmployees(
    EmployeeVisibility visibility, bool worktimeOnly)
{
    const QJsonValue answer = co_await _client.rpc(
        QStringLiteral("SearchUser"), searchParams(visibility, worktimeOnly));
    QList<EmployeeSummary> rows;
    // Rows keep the server's order; the own account is filtered out row by row.
    for (const QJsonObject &object : objectsOf(answer)) {
        EmployeeSummary row = EmployeeSummary::fromJson(object);
        if (!_isOwnAccount(row.userNr()))
            rows.append(std::move(row));
    }
    co_return rows;
}

QCoro::Task<QList<PresenceEntry>> EmployeeDirectory::presenceBoard()
{
    const QJsonValue answer
        = co_await _client.rpc(QStringLiteral("GetActiveTimestamps"), presenceBoardParams());
    QList<PresenceEntry> rows;
    for (const QJsonObject &object : objectsOf(answer)) {
        PresenceEntry row = PresenceEntry::fromJson(object);
        // A presence entry with an empty display name is left out, as is the service account's
        // row.
        if (!row.displayName().isEmpty() && !_isOwnAccount(row.userNr()))
            rows.append(std::move(row));
    }
    co_return rows;
}

bool EmployeeDirectory::_isOwnAccount(const QString &userNr) const
{
    return ServerLists::isServiceAccount(_client, userNr);
}
