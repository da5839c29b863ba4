/*
 * Registers five RPC methods on the dispatcher. Each handler reads typed parameters from the
 * `RpcContext` and narrows accounts with `Visibility::of` for the caller. It turns accounts into
 * JSON via `RecordJson`, and list results are sorted and cut to a count via `JsonRows`. Bad
 * parameters throw `RpcError::invalidParams` with a German message, which the client receives as
 * the error text.
 */
#include "company/employee_methods.h"

#include "company/company_state.h"
#include "company/json_rows.h"
#include "company/portrait_png.h"
#include "company/record_json.h"
#include "company/rpc_context.h"
#include "company/rpc_dispatcher.h"
#include "company/rpc_error.h"
#include "company/visibility.h"

#include <limits>

namespace {

using Type = RpcParam::Type;

// An empty query matches every account. Otherwise any of the four name fields must contain the
// query as a case-insensitive substring.
bool contains(const StaffAccount &account, const QString &query)
{
    if (query.isEmpty())
        return true;
    for (const QString &field :
        { account.username, account.firstname, account.lastname, account.loginName }) {
        if (field.contains(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Shared check for count parameters: zero and negative values throw, naming the parameter in the
// message.
qint64 positiveCount(const RpcContext &context, const QString &name)
{
    const qint64 count = context.integer(name);
    if (count < 1)
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("%1 muss mindestens 1 sein.").arg(name) };
    return count;
}

QJsonValue userByPersnr(RpcContext &context)
{
    // Accepted numbers run from 1 to the largest 32-bit signed value. An unknown number in that
    // range is not an error and returns an empty string instead of a user number.
    const qint64 persnr = context.integer(QStringLiteral("persnr"));
    if (persnr < 1)
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("Ungültige Personalnummer %1.").arg(persnr) };
    if (persnr > std::numeric_limits<qint32>::max())
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("Personalnummer %1 liegt außerhalb des Zahlenbereichs.").arg(persnr) };
    const StaffAccount *account = context.state().company().accountByPersnr(persnr);
    return account ? account->userNr : QString();
}

QJsonValue username(RpcContext &context)
{
    // Answers with the detail record of the account named by `user_nr`.
    return RecordJson::details(context.employee(context.text(QStringLiteral("user_nr"))));
}

QJsonValue searchUser(RpcContext &context)
{
    const qint64 limit = positiveCount(context, QStringLiteral("numberOfUsers"));
    // Surrounding spaces are removed so that a padded search text still matches; an empty text
    // lists every visible account.
    const QString query = context.text(QStringLiteral("name")).trimmed();
    const bool worktimeOnly = context.boolean(QStringLiteral("isWorktime"));
    QList<QJsonObject> rows;
    for (const StaffAccount *account : Visibility::of(context.state().company(), context.caller(),
             context.integer(QStringLiteral("avisibility")))) {
        if ((!worktimeOnly || account->worktime) && contains(*account, query))
            rows.append(RecordJson::summary(*account));
    }
    // Sorting by first name and then by last name yields last-name order with first names ordering
    // ties, provided `JsonRows::sort` keeps equal rows in their previous order.
    JsonRows::sort(rows, QStringLiteral("firstname"), false);
    JsonRows::sort(rows, QStringLiteral("lastname"), false);
    // The result is cut to at most `numberOfUsers` rows, counted from the first row.
    return JsonRows::take(rows, 0, limit);
}

QJsonValue photo(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(QStringLiteral("user_nr")));
    // An account without a photo gets an empty string. Otherwise a PNG is rendered from the staff
    // number, 48 pixels for a thumbnail and 160 otherwise, and sent as base64 text.
    if (!account.photo)
        return QString();
    const int size = context.boolean(QStringLiteral("thumbnail")) ? 48 : 160;
    return QString::fromLatin1(PortraitPng::render(account.persnr, size).toBase64());
}

QJsonValue activeTimestamps(RpcContext &context)
{
    const qint64 limit = positiveCount(context, QStringLiteral("count"));
    const QString field = context.text(QStringLiteral("sortfield"));
    // The direction is lowercased, so "ASC" and "Desc" are accepted. It is checked even when no
    // sort field is given.
    const QString direction = context.text(QStringLiteral("sortdirection")).toLower();
    if (direction != QLatin1String("asc") && direction != QLatin1String("desc"))
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("sortdirection muss \"asc\" oder \"desc\" sein.") };
    const QString query = context.text(QStringLiteral("username")).trimmed();
    const bool activeOnly = context.boolean(QStringLiteral("activetimestamponly"));

    QList<QJsonObject> rows;
    for (const StaffAccount *account : Visibility::of(context.state().company(), context.caller(),
             context.integer(QStringLiteral("iVisibility")))) {
        // Only accounts that book working time and match the name query appear on the board.
        if (!account->worktime || !contains(*account, query))
            continue;
        QJsonObject row = RecordJson::presence(*account, context.state());
        // With `activetimestamponly`, rows whose presence state is absent are dropped.
        if (activeOnly
            && row.value(QLatin1String("presencestate")).toInt()
                == int(StampBook::Presence::absent))
            continue;
        rows.append(row);
    }
    // An empty sort field keeps the order `Visibility::of` returned. An unknown field throws only
    // after the rows have been built.
    if (!field.isEmpty()) {
        static const QStringList sortable{ QStringLiteral("lastname"), QStringLiteral("firstname"),
            QStringLiteral("username"), QStringLiteral("persnr"), QStringLiteral("presencestate"),
            QStringLiteral("firststamptime") };
        if (!sortable.contains(field))
            throw RpcError{ RpcError::invalidParams,
                QStringLiteral("Unbekanntes Sortierfeld \"%1\".").arg(field) };
        // Only "desc" reverses the order; "asc" sorts ascending.
        JsonRows::sort(rows, field, direction == QLatin1String("desc"));
    }
    return JsonRows::take(rows, 0, limit);
}

} // namespace

// Each entry gives the method name, its typed parameters, a required right, and then a second
// right and a parameter name. Only `GetUsername` and `UserGetPhoto` fill these last two, with the
// see-all right and `user_nr`.
void EmployeeMethods::addTo(RpcDispatcher &dispatcher)
{
    const QString seeAll = QStringLiteral("R_WORKTIMESTAMP_SEEALL");
    const QString view = QStringLiteral("R_WORKTIMESTAMP_VIEW");
    dispatcher.add({ QStringLiteral("GetUserByPersnr"),
        { { QStringLiteral("persnr"), Type::integer } }, seeAll, {}, {}, userByPersnr });
    dispatcher.add({ QStringLiteral("GetUsername"), { { QStringLiteral("user_nr"), Type::guid } },
        view, seeAll, QStringLiteral("user_nr"), username });
    dispatcher.add({ QStringLiteral("SearchUser"),
        { { QStringLiteral("name"), Type::text },
            { QStringLiteral("numberOfUsers"), Type::integer },
            { QStringLiteral("avisibility"), Type::integer },
            { QStringLiteral("isWorktime"), Type::boolean } },
        seeAll, {}, {}, searchUser });
    dispatcher.add({ QStringLiteral("UserGetPhoto"),
        { { QStringLiteral("user_nr"), Type::guid },
            { QStringLiteral("thumbnail"), Type::boolean } },
        view, seeAll, QStringLiteral("user_nr"), photo });
    dispatcher.add({ QStringLiteral("GetActiveTimestamps"),
        { { QStringLiteral("iVisibility"), Type::integer },
            { QStringLiteral("sortfield"), Type::text },
            { QStringLiteral("sortdirection"), Type::text },
            { QStringLiteral("username"), Type::text },
            { QStringLiteral("activetimestamponly"), Type::boolean },
            { QStringLiteral("count"), Type::integer } },
        QStringLiteral("R_WORKTIME_PRESENCES_OPEN"), {}, {}, activeTimestamps });
}
