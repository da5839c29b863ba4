/*
 * Registers five JSON-RPC methods about the time account with the dispatcher. Each handler reads
 * its parameters through RpcContext, resolves the employee and answers from CompanyState. Day
 * totals come from the state's totals, month requests from its months, and figures from a fresh
 * AccountFigures built over the same state for each call.
 */
#include "company/account_methods.h"

#include "company/account_figures.h"
#include "company/company_state.h"
#include "company/record_json.h"
#include "company/rpc_context.h"
#include "company/rpc_dispatcher.h"

namespace {

using Type = RpcParam::Type;

QJsonValue calculate(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    const QDate day = context.day(QStringLiteral("sItemdate"));
    CompanyState &state = context.state();
    // Without employment, or for a day still ahead, the server quietly makes no total.
    if (!state.totals().calculate(account, day, state.today()))
        return QJsonValue::Null;
    // compute() is only asked after calculate() has succeeded. The answer pairs the day total with
    // the month request of that day's month, which is passed as found and may be null.
    return RecordJson::total(state.totals().compute(account, day, state.today()),
        state.months().of(account.userNr, day.year(), day.month()));
}

QJsonValue monthRequest(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(QStringLiteral("auser_nr")));
    int year = 0;
    // month() returns the month and writes the year through the pointer, so year holds its value
    // only after this call.
    const int month = context.month(QStringLiteral("ayear"), QStringLiteral("amonth"), &year);
    const MonthRequest *request = context.state().months().of(account.userNr, year, month);
    if (!request)
        return QJsonValue::Null;
    return RecordJson::monthRequest(
        *request, AccountFigures(context.state()).month(account, year, month));
}

QJsonValue unaccountedTimes(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    int year = 0;
    const int month = context.month(QStringLiteral("year"), QStringLiteral("month"), &year);
    // True when any calculated day of that month has an open punch pair.
    return AccountFigures(context.state()).month(account, year, month).openPairs;
}

QJsonValue overtimeNotAccounted(RpcContext &context)
{
    return AccountFigures(context.state())
        .notAccounted(context.employee(context.text(RpcContext::userParam)));
}

QJsonValue confirm(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    int year = 0;
    const int month = context.month(QStringLiteral("year"), QStringLiteral("month"), &year);
    CompanyState &state = context.state();
    // The confirmation is stamped with the current server time, and the handler answers true.
    state.months().confirm(account.userNr, year, month, state.now());
    return true;
}

} // namespace

void AccountMethods::addTo(RpcDispatcher &dispatcher)
{
    const QString view = QStringLiteral("R_WORKTIMETOTAL_VIEW");
    const QString seeAll = QStringLiteral("R_WORKTIMETOTAL_SEEALL");
    const RpcParam user{ RpcContext::userParam, Type::guid };
    const RpcParam year{ QStringLiteral("year"), Type::integer };
    const RpcParam month{ QStringLiteral("month"), Type::integer };

    // Each entry gives the method name, its typed parameters, the right needed, a second right, a
    // parameter name, and the handler. The parameter name matches the one the handler reads the
    // user from.
    dispatcher.add({ QStringLiteral("WTWorktimeTotalCalculateAndAdd"),
        { user, { QStringLiteral("sItemdate"), Type::text } }, view, seeAll, RpcContext::userParam,
        calculate });
    // This method reads its user from auser_nr, so that name is given in place of the usual user
    // parameter.
    dispatcher.add({ QStringLiteral("WTMonthtotalRequestGetByYearMonth"),
        { { QStringLiteral("auser_nr"), Type::guid }, { QStringLiteral("ayear"), Type::integer },
            { QStringLiteral("amonth"), Type::integer } },
        view, seeAll, QStringLiteral("auser_nr"), monthRequest });
    dispatcher.add({ QStringLiteral("WTMonthtotalRequestHasUnaccountedTimes"),
        { user, year, month }, view, seeAll, RpcContext::userParam, unaccountedTimes });
    dispatcher.add({ QStringLiteral("WTOvertimeAccountGetTotalHoursNotAccounted"), { user },
        QStringLiteral("R_OVERTIME_VIEW"), seeAll, RpcContext::userParam, overtimeNotAccounted });
    // Confirming leaves both the second right and the parameter name empty.
    dispatcher.add({ QStringLiteral("WTWorktimeConfirmWorktimes"), { user, year, month },
        QStringLiteral("R_WORKTIME_CAN_CONFIRM_TIMES"), {}, {}, confirm });
}
