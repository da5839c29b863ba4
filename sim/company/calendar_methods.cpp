/*
 * Registers six JSON-RPC calendar methods that all take the same user and day parameters. The
 * three holiday methods share holidayOf() to look the day up in the company calendar. The
 * work-model methods find the employee's model through the company instead.
 */
#include "company/calendar_methods.h"

#include "company/company_state.h"
#include "company/record_json.h"
#include "company/rpc_context.h"
#include "company/rpc_dispatcher.h"

namespace {

using Type = RpcParam::Type;

const QString dayParam = QStringLiteral("sitemdate");

std::optional<PublicHoliday> holidayOf(RpcContext &context)
{
    context.employee(context.text(RpcContext::userParam));
    return context.state().company().calendar().on(context.day(dayParam));
}

QJsonValue isWorkday(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    const QDate day = context.day(dayParam);
    const Company &company = context.state().company();
    const WorkModel *model = company.modelOf(account);
    const auto holiday = company.calendar().on(day);
    // A working day needs employment on that day, a model with more than zero hours, and either no
    // holiday or only a half one. A full holiday on a day with model hours gives false; a half
    // holiday gives true.
    return account.employedOn(day) && model && model->hoursOn(day) > 0
        && (!holiday || holiday->half);
}

QJsonValue canWorkOnHolidays(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    context.day(dayParam);
    const WorkModel *model = context.state().company().modelOf(account);
    // False when the employee has no work model.
    return model && model->canWorkOnHolidays();
}

QJsonValue employment(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    // Null outside employment; otherwise the employment record built from the account and state.
    if (!account.employedOn(context.day(dayParam)))
        return QJsonValue::Null;
    return RecordJson::employment(account, context.state());
}

QJsonValue isHoliday(RpcContext &context)
{
    return holidayOf(context).has_value();
}

QJsonValue holidayName(RpcContext &context)
{
    const auto holiday = holidayOf(context);
    // When the day is no holiday, the answer is an empty name rather than null.
    return holiday ? holiday->name : QString();
}

QJsonValue halfday(RpcContext &context)
{
    const auto holiday = holidayOf(context);
    return holiday && holiday->half;
}

} // namespace

void CalendarMethods::addTo(RpcDispatcher &dispatcher)
{
    // All six methods share this parameter list. The model methods need R_WORKMODEL_VIEW, the
    // holiday methods need R_HOLIDAY_VIEW, and none gives a second right.
    const QList<RpcParam> params{ { RpcContext::userParam, Type::guid }, { dayParam, Type::text } };
    const QString model = QStringLiteral("R_WORKMODEL_VIEW");
    const QString holidays = QStringLiteral("R_HOLIDAY_VIEW");
    dispatcher.add(
        { QStringLiteral("WTWorktimemodelIsWorkday"), params, model, {}, {}, isWorkday });
    dispatcher.add({ QStringLiteral("WTWorkmodelCheckCanWorkOnHolidays"), params, model, {}, {},
        canWorkOnHolidays });
    dispatcher.add(
        { QStringLiteral("WTEmploymentsUserGetEmployment"), params, model, {}, {}, employment });
    dispatcher.add(
        { QStringLiteral("WTHolidayCalendarCheckIsHoliday"), params, holidays, {}, {}, isHoliday });
    dispatcher.add({ QStringLiteral("WTHolidayCalendarGetHolidayname"), params, holidays, {}, {},
        holidayName });
    dispatcher.add(
        { QStringLiteral("WTHolidayCalendarGetHalfday"), params, holidays, {}, {}, halfday });
}
