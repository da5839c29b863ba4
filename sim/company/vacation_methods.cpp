/*
 * Registers the vacation JSON-RPC methods with an RpcDispatcher and implements their handlers.
 * Three query handlers answer whether an account exists, what a date range costs and how many days
 * would be left after it. Seven handlers move a named request through its approval stages. Each
 * handler reads its parameters from the RpcContext and delegates to context.state().vacations().
 * The request handlers return true once that call returns without throwing. Before changing
 * anything, they check the caller against the request's owner in requestOf.
 */
#include "company/vacation_methods.h"

#include "company/company_state.h"
#include "company/rpc_context.h"
#include "company/rpc_dispatcher.h"
#include "company/rpc_error.h"
#include "company/server_time.h"

namespace {

using Type = RpcParam::Type;

// Shared by the registrations in addTo and by requestOf, so the parameter that is declared is the
// one that is read.
const QString requestParam = QStringLiteral("vacationrequest_nr");
// Passed to requireFor in requestOf, and handed to the dispatcher for the three query methods.
const QString seeAll = QStringLiteral("R_ABSENCE_SEEALL");

// The date range of a call together with the days it costs.
struct Period
{
    QDate begin;
    QDate end;
    // Filled in by periodOf from the vacation store. It stays 0 for a Period built any other way.
    double needed = 0;
};

Period periodOf(const RpcContext &context, const StaffAccount &account)
{
    Period period{ context.day(QStringLiteral("date_begin")),
        context.day(QStringLiteral("date_end")) };
    // The check runs before daysNeeded, so the store never sees a reversed range. A daysTo of 366
    // is accepted and 367 is refused, so a full leap year still passes. Equal begin and end give 0
    // and are accepted.
    if (period.end < period.begin || period.begin.daysTo(period.end) > 366)
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral(
                "Der Zeitraum muss mit date_begin beginnen und höchstens ein Jahr umfassen.") };
    // HalfDayBegin is passed through unchanged. How it lowers the count is left to daysNeeded.
    period.needed = context.state().vacations().daysNeeded(
        account, period.begin, period.end, context.boolean(QStringLiteral("HalfDayBegin")));
    return period;
}

QJsonValue accountExists(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    const qint64 year = context.integer(QStringLiteral("year"));
    // The year arrives as qint64 and is narrowed to int. The store also gets the state's today as
    // the reference day.
    return context.state().vacations().accountExists(account, int(year), context.state().today());
}

QJsonValue daysNeeded(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    // Only the cost of the range is returned, formatted by ServerTime::days.
    return ServerTime::days(periodOf(context, account).needed);
}

QJsonValue daysLeft(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    const Period period = periodOf(context, account);
    // The whole cost is charged against the year in which the period begins, even if the range
    // runs into the next year. The difference is not clamped: with 2 days left and 3 needed, the
    // answer is -1.
    return ServerTime::days(
        context.state().vacations().daysLeft(account, period.begin.year()) - period.needed);
}

/// The request the call names, after checking the caller may act on its owner.
QString requestOf(const RpcContext &context)
{
    const QString nr = context.text(requestParam);
    // The owner is looked up and the right checked before any handler touches the request. The
    // caller passes either for that owner or through seeAll.
    context.requireFor(context.state().vacations().ownerOf(nr), seeAll);
    return nr;
}

QDateTime at(const RpcContext &context, const QString &dateParam)
{
    const CompanyState &state = context.state();
    // Combines the date parameter with the current server time of day in the company's zone. An
    // approval therefore carries the chosen day and the clock time at which the call arrived.
    return QDateTime(context.day(dateParam), state.now().time(), state.company().zone());
}

QJsonValue submit(RpcContext &context)
{
    const QString nr = requestOf(context);
    // Submission is stamped with the server's now, not with a client-supplied date.
    context.state().vacations().submit(nr, context.state().now());
    return true;
}

QJsonValue approve(RpcContext &context)
{
    const QString nr = requestOf(context);
    // The approval time comes from date_approved, combined by at().
    context.state().vacations().approve(nr, at(context, QStringLiteral("date_approved")));
    return true;
}

QJsonValue reject(RpcContext &context)
{
    const QString nr = requestOf(context);
    // The rejection date and the rejectedcomment text are both passed to the store.
    context.state().vacations().reject(nr, at(context, QStringLiteral("date_rejected")),
        context.text(QStringLiteral("rejectedcomment")));
    return true;
}

QJsonValue askBack(RpcContext &context)
{
    const QString nr = requestOf(context);
    // Asking back reuses the rejectedcomment parameter for its text and records no time.
    context.state().vacations().askBack(nr, context.text(QStringLiteral("rejectedcomment")));
    return true;
}

QJsonValue cancel(RpcContext &context)
{
    const QString nr = requestOf(context);
    context.state().vacations().cancel(nr);
    return true;
}

QJsonValue retract(RpcContext &context)
{
    const QString nr = requestOf(context);
    context.state().vacations().retractApproval(nr);
    return true;
}

// The approvementstate integer is narrowed to int and passed to the store as it stands, together
// with now.
QJsonValue setState(RpcContext &context)
{
    const QString nr = requestOf(context);
    context.state().vacations().setState(
        nr, int(context.integer(QStringLiteral("approvementstate"))), context.state().now());
    return true;
}

} // namespace

void VacationMethods::addTo(RpcDispatcher &dispatcher)
{
    // All ten methods require this right.
    const QString view = QStringLiteral("R_ABSENCE_VIEW");
    const RpcParam user{ RpcContext::userParam, Type::guid };
    const RpcParam request{ requestParam, Type::guid };
    const RpcParam comment{ QStringLiteral("rejectedcomment"), Type::text };
    // Shared by the days-needed and days-left methods. The dates are declared as text and parsed
    // later by context.day.
    const QList<RpcParam> period{ user, { QStringLiteral("date_begin"), Type::text },
        { QStringLiteral("date_end"), Type::text },
        { QStringLiteral("HalfDayBegin"), Type::boolean } };

    dispatcher.add({ QStringLiteral("WTVacationAccountCheckExists"),
        { user, { QStringLiteral("year"), Type::integer } }, view, seeAll, RpcContext::userParam,
        accountExists });
    dispatcher.add({ QStringLiteral("WTVacationrequestCalcDaysneededText"), period, view, seeAll,
        RpcContext::userParam, daysNeeded });
    dispatcher.add({ QStringLiteral("WTVacationrequestCalcDaysleftText"), period, view, seeAll,
        RpcContext::userParam, daysLeft });
    // The request methods leave the seeAll and user fields empty. Their access check is made
    // against the request's owner inside requestOf instead.
    dispatcher.add(
        { QStringLiteral("WTVacationRequestRequest"), { request }, view, {}, {}, submit });
    dispatcher.add({ QStringLiteral("WTVacationRequestApprove"),
        { request, { QStringLiteral("date_approved"), Type::text } }, view, {}, {}, approve });
    dispatcher.add({ QStringLiteral("WTVacationRequestReject"),
        { request, { QStringLiteral("date_rejected"), Type::text }, comment }, view, {}, {},
        reject });
    dispatcher.add({ QStringLiteral("WTVacationRequestFeedbackRequired"), { request, comment },
        view, {}, {}, askBack });
    dispatcher.add(
        { QStringLiteral("WTVacationRequestCancel"), { request }, view, {}, {}, cancel });
    dispatcher.add(
        { QStringLiteral("WTVacationRequestRetractApproval"), { request }, view, {}, {}, retract });
    dispatcher.add({ QStringLiteral("WTVacationrequestSetApprovementstate"),
        { request, { QStringLiteral("approvementstate"), Type::integer } }, view, {}, {},
        setState });
}
