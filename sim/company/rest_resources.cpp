/*
 * Serves the read-only GET lists of the interface from the company state. The constructor
 * registers each path with an optional right that guards the resource, an optional right for
 * seeing other employees' rows, and a function that builds rows for a given list of employees. get
 * checks the guarding right and reads the paging and sort parameters. It then asks _users which
 * employees the rows may cover, builds the rows, sorts them and cuts out one page. A Rejection
 * becomes an answer with its own HTTP status, and an RpcError from deeper code becomes a 400.
 */
#include "company/rest_resources.h"

#include "company/api_answer.h"
#include "company/company_ids.h"
#include "company/company_state.h"
#include "company/json_rows.h"
#include "company/record_json.h"
#include "company/rights_catalogue.h"
#include "company/rpc_context.h"
#include "company/rpc_error.h"
#include "company/visibility.h"

namespace {

/// A request the resource cannot serve, with its HTTP status.
struct Rejection
{
    int status;
    QString message;
};

// Reads an optional whole-number query parameter that must lie in 1..highest. An absent parameter
// gives the fallback. A non-number, zero, a negative value or a value above highest is rejected
// with 400; for example, pagesize=0 and page=abc both fail here.
qsizetype positive(
    const QUrlQuery &query, const QString &name, qsizetype fallback, qsizetype highest)
{
    if (!query.hasQueryItem(name))
        return fallback;
    bool ok = false;
    const qsizetype value = query.queryItemValue(name).toLongLong(&ok);
    if (!ok || value < 1 || value > highest)
        throw Rejection{ 400,
            QStringLiteral("%1 muss eine ganze Zahl von 1 bis %2 sein.").arg(name).arg(highest) };
    return value;
}

} // namespace

RestResources::RestResources(const CompanyState &state)
    : _state(state)
{
    // The row functions capture a pointer to the referenced state rather than this, so each
    // request reads the company's current records. The state must outlive this object.
    const CompanyState *company = &_state;
    // This path has no guarding right and an empty seeAll, so _users hands it an empty list. Its
    // rows depend only on the caller: they are the catalogue rights marked as reported that the
    // caller holds, in catalogue order.
    _resources.insert(QStringLiteral("/api/userrights"),
        { {}, {}, [](const Users &, const StaffAccount &caller) {
             QList<QJsonObject> rows;
             for (const RightsCatalogue::Right &right : RightsCatalogue::all()) {
                 if (right.reported && caller.hasRight(right.key))
                     rows.append({ { QStringLiteral("right_nr"), right.guid },
                         { QStringLiteral("rightname"), right.key } });
             }
             return rows;
         } });
    _resources.insert(QStringLiteral("/api/workplaces"),
        { QStringLiteral("R_WORKPLACE_VIEW"), {}, [company](const Users &, const StaffAccount &) {
             QList<QJsonObject> rows;
             for (const CompanyWorkplace &place : company->company().workplaces())
                 rows.append(RecordJson::workplace(place));
             return rows;
         } });
    _resources.insert(QStringLiteral("/api/workmodelweeks"),
        { QStringLiteral("R_WORKMODEL_VIEW"), {}, [company](const Users &, const StaffAccount &) {
             QList<QJsonObject> rows;
             for (const WorkModel &model : company->company().models())
                 rows.append(model.toJson());
             return rows;
         } });
    // Gives one row per employee and per day that the totals book lists for them. Each row is
    // computed against today's date and carries the month request for that day's year and month.
    _resources.insert(QStringLiteral("/api/worktimetotals"),
        { QStringLiteral("R_WORKTIMETOTAL_VIEW"), QStringLiteral("R_WORKTIMETOTAL_SEEALL"),
            [company](const Users &users, const StaffAccount &) {
                QList<QJsonObject> rows;
                const QDate today = company->today();
                for (const StaffAccount *account : users) {
                    for (const QDate day : company->totals().days(account->userNr)) {
                        rows.append(
                            RecordJson::total(company->totals().compute(*account, day, today),
                                company->months().of(account->userNr, day.year(), day.month())));
                    }
                }
                return rows;
            } });
    _resources.insert(QStringLiteral("/api/absencedays"),
        { QStringLiteral("R_ABSENCE_VIEW"), QStringLiteral("R_ABSENCE_SEEALL"),
            [company](const Users &users, const StaffAccount &) {
                QList<QJsonObject> rows;
                for (const StaffAccount *account : users) {
                    for (const AbsenceEntry &entry : company->absences().of(account->userNr))
                        rows.append(RecordJson::absence(entry));
                }
                return rows;
            } });
    _resources.insert(QStringLiteral("/api/vacationrequests"),
        { QStringLiteral("R_ABSENCE_VIEW"), QStringLiteral("R_ABSENCE_SEEALL"),
            [company](const Users &users, const StaffAccount &) {
                QList<QJsonObject> rows;
                // Requests form the outer loop, so rows come in the vacation book's order, not the
                // order of the visible users.
                for (const VacationRequest &request : company->vacations().requests()) {
                    for (const StaffAccount *account : users) {
                        if (CompanyIds::same(account->userNr, request.userNr))
                            rows.append(RecordJson::vacationRequest(request));
                    }
                }
                return rows;
            } });
}

bool RestResources::knows(const QString &path) const
{
    return _resources.contains(path);
}

SimResponse RestResources::get(
    const QString &path, const QUrlQuery &query, const StaffAccount &caller) const
{
    // Callers must check knows(path) first, because an unknown path would dereference the end
    // iterator.
    const Resource &resource = *_resources.constFind(path);
    try {
        if (!resource.right.isEmpty() && !caller.hasRight(resource.right))
            throw Rejection{ 403, RpcContext::missingRightMessage(caller, resource.right) };
        // pagesize defaults to 100 and page to 1.
        const qsizetype pageSize = positive(query, QStringLiteral("pagesize"), 100, 100000);
        const qsizetype page = positive(query, QStringLiteral("page"), 1, 1000000);
        // The direction is compared case-insensitively. An empty direction sorts ascending,
        // because only "desc" reverses the order.
        const QString direction = query.queryItemValue(QStringLiteral("sortdirection")).toLower();
        if (!direction.isEmpty() && direction != QLatin1String("asc")
            && direction != QLatin1String("desc"))
            throw Rejection{ 400, QStringLiteral("sortdirection muss asc oder desc sein.") };

        QList<QJsonObject> rows = resource.rows(_users(query, caller, resource), caller);
        const QString field = query.queryItemValue(QStringLiteral("sortfield"));
        if (!field.isEmpty()) {
            // Only the first row is checked for the field, so an empty list accepts any sortfield.
            if (!rows.isEmpty() && !rows.first().contains(field))
                throw Rejection{ 400,
                    QStringLiteral("Unbekanntes Sortierfeld \"%1\".").arg(field) };
            JsonRows::sort(rows, field, direction == QLatin1String("desc"));
        }
        // The offset comes from page and pagesize: with page=3 and pagesize=50, rows 100 to 149
        // are returned.
        return ApiAnswer::json(200, JsonRows::take(rows, (page - 1) * pageSize, pageSize));
    } catch (const Rejection &rejection) {
        return ApiAnswer::message(rejection.status, rejection.message);
    } catch (const RpcError &error) {
        return ApiAnswer::message(400, error.message);
    }
}

RestResources::Users RestResources::_users(
    const QUrlQuery &query, const StaffAccount &caller, const Resource &resource) const
{
    // A resource with no seeAll right has rows that belong to no one. It gets an empty list, and
    // its row function does not use it.
    if (resource.seeAll.isEmpty())
        return {};
    const bool seesAll = caller.hasRight(resource.seeAll);
    // user_nr narrows the list to one employee. Callers may always name themselves, but need the
    // seeAll right to name anyone else. A well-formed GUID that matches no account yields an empty
    // page, not an error.
    if (query.hasQueryItem(QStringLiteral("user_nr"))) {
        const QString userNr = query.queryItemValue(QStringLiteral("user_nr"), QUrl::FullyDecoded);
        if (!CompanyIds::isGuid(userNr))
            throw Rejection{ 400,
                QStringLiteral("Ungültige Kennung \"%1\" für user_nr.").arg(userNr) };
        if (!CompanyIds::same(userNr, caller.userNr) && !seesAll)
            throw Rejection{ 403, RpcContext::missingRightMessage(caller, resource.seeAll) };
        const StaffAccount *account = _state.company().account(userNr);
        return account ? Users{ account } : Users{};
    }
    bool ok = true;
    // A missing visibility counts as 2. Only the parse is checked here, so a value such as "x" is
    // rejected while any integer passes on to Visibility::of.
    const qint64 visibility = query.hasQueryItem(QStringLiteral("visibility"))
        ? query.queryItemValue(QStringLiteral("visibility")).toLongLong(&ok)
        : 2;
    if (!ok)
        throw Rejection{ 400, QStringLiteral("visibility muss 0, 1 oder 2 sein.") };
    Users users = Visibility::of(_state.company(), caller, visibility);
    // Without the seeAll right, the visible set shrinks to the caller's own account, if it is in
    // the set.
    if (!seesAll)
        users.removeIf(
            [&](const StaffAccount *account) { return account->userNr != caller.userNr; });
    return users;
}
