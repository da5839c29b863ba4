/*
 * Turns the company's records into the JSON objects of the interface's answers, with one function
 * per record kind. The helpers above supply shared pieces: the presence text, the workplace name
 * by number, the empty GUID for a missing number, and the stamp pair object. Functions that need
 * the clock, the stamp book or the company's lookups take the CompanyState; the others work from
 * the record alone. Timestamps go through ServerTime::text, and hour values pass unchanged except
 * where roundHours() is called.
 */
#include "company/record_json.h"

#include "company/company_ids.h"
#include "company/company_state.h"
#include "company/server_time.h"

namespace {

// Any value other than present or on break, including absent, yields the absent text.
QString presenceText(StampBook::Presence presence)
{
    switch (presence) {
    case StampBook::Presence::present:
        return QStringLiteral("Anwesend");
    case StampBook::Presence::onBreak:
        return QStringLiteral("In der Pause");
    case StampBook::Presence::absent:
        break;
    }
    return QStringLiteral("Abwesend");
}

// An unknown or empty number gives an empty name instead of failing.
QString workplaceName(const CompanyState &state, const QString &nr)
{
    const CompanyWorkplace *place = state.company().workplace(nr);
    return place ? place->name : QString();
}

// A non-empty number passes through, and an empty one becomes the empty GUID.
QJsonValue orEmptyGuid(const QString &nr)
{
    return nr.isEmpty() ? CompanyIds::emptyGuid() : nr;
}

// runningNr is passed in so that callers with many pairs look up the running pair only once. A
// pair counts as current only when that number is non-empty and equals its own. isvirtual_till is
// always false here.
QJsonObject pairObject(const StampPair &pair, const QString &runningNr, const CompanyState &state)
{
    return {
        { QStringLiteral("worktimestamp_pair_nr"), pair.pairNr },
        { QStringLiteral("user_nr"), pair.userNr },
        { QStringLiteral("itemdate"), ServerTime::dayText(pair.day()) },
        { QStringLiteral("fromtime"), ServerTime::text(pair.from) },
        { QStringLiteral("tilltime"), ServerTime::text(pair.till) },
        { QStringLiteral("iscurrenttimestamp"), !runningNr.isEmpty() && runningNr == pair.pairNr },
        { QStringLiteral("workplace_nr"), orEmptyGuid(pair.workplaceNr) },
        { QStringLiteral("workplacename"), workplaceName(state, pair.workplaceNr) },
        { QStringLiteral("stampmode"), pair.mode },
        { QStringLiteral("stampdevice"), pair.device },
        { QStringLiteral("worktimestamp_comes_nr"), pair.comesNr },
        { QStringLiteral("worktimestamp_leaves_nr"), pair.leavesNr },
        { QStringLiteral("isvirtual_till"), false },
        { QStringLiteral("hours"), ServerTime::roundHours(pair.hours()) },
        { QStringLiteral("comment"), pair.comment },
    };
}

// Empty when the user has no running pair at the state's current time.
QString runningPairOf(const QString &userNr, const CompanyState &state)
{
    const StampPair *running = state.stamps().active(userNr, state.now());
    return running ? running->pairNr : QString();
}

} // namespace

// Looks up the running pair on every call. For many pairs of one user, pairsOf() does this only
// once.
QJsonObject RecordJson::pair(const StampPair &pair, const CompanyState &state)
{
    return pairObject(pair, runningPairOf(pair.userNr, state), state);
}

QJsonArray RecordJson::pairsOf(const QList<StampPair> &pairs, const CompanyState &state)
{
    QJsonArray list;
    // An empty list returns early, because the running pair is looked up through the first pair's
    // user. All pairs are taken to belong to that user, so a pair of any other user is never
    // marked current.
    if (pairs.isEmpty())
        return list;
    // The clock and the running pair are the same for all of them; asked per pair, they
    // cost more than the rest of the answer.
    const QString runningNr = runningPairOf(pairs.first().userNr, state);
    for (const StampPair &pair : pairs)
        list.append(pairObject(pair, runningNr, state));
    return list;
}

QJsonObject RecordJson::total(const DayTotal &total, const MonthRequest *request)
{
    // The total's number is derived through CompanyIds::stable from the user key and the ISO day.
    // It is rebuilt on each call rather than stored.
    QJsonObject json{
        { QStringLiteral("worktimetotal_nr"),
            CompanyIds::stable(
                QStringLiteral("total:%1:%2")
                    .arg(CompanyIds::key(total.userNr), total.day.toString(Qt::ISODate))) },
        { QStringLiteral("user_nr"), total.userNr },
        { QStringLiteral("itemdate"), ServerTime::dayText(total.day) },
        { QStringLiteral("actualhours"), total.actual },
        { QStringLiteral("targethours"), total.target },
        { QStringLiteral("overtimehours"), total.overtime },
        { QStringLiteral("breakhours"), total.breaks },
        { QStringLiteral("vacationhours"), total.vacation },
        { QStringLiteral("sickhours"), total.sick },
        { QStringLiteral("absencetypename"), total.absenceType },
        { QStringLiteral("hasmanualentries"), total.manual },
        { QStringLiteral("warningtags"), total.tagText() },
    };
    // The mtr_ members appear only when a month request is passed. Without one, the object carries
    // just the day's figures.
    if (request) {
        json.insert(QStringLiteral("monthtotalrequest_nr"), request->nr);
        json.insert(QStringLiteral("mtr_year"), request->year);
        json.insert(QStringLiteral("mtr_month"), request->month);
        json.insert(QStringLiteral("mtr_approvalstate"), request->state);
        json.insert(
            QStringLiteral("mtr_date_confirmedbyuser"), ServerTime::text(request->confirmedAt));
        json.insert(
            QStringLiteral("mtr_date_approvedbysupervisor"), ServerTime::text(request->approvedAt));
        json.insert(QStringLiteral("mtr_date_accounted"), ServerTime::text(request->accountedAt));
        json.insert(QStringLiteral("mtr_date_rejected"), ServerTime::text(request->rejectedAt));
        json.insert(QStringLiteral("mtr_rejectioncomment"), request->rejectionComment);
    }
    return json;
}

QJsonObject RecordJson::absence(const AbsenceEntry &entry)
{
    return {
        { QStringLiteral("absenceday_nr"), entry.nr },
        { QStringLiteral("user_nr"), entry.userNr },
        { QStringLiteral("itemdate"), ServerTime::dayText(entry.day) },
        { QStringLiteral("absencetypename"), entry.typeName },
        { QStringLiteral("halfday"), entry.half },
        { QStringLiteral("storniert"), entry.cancelled },
        { QStringLiteral("vacationrequest_nr"), orEmptyGuid(entry.requestNr) },
    };
}

QJsonObject RecordJson::vacationRequest(const VacationRequest &request)
{
    return {
        { QStringLiteral("vacationrequest_nr"), request.nr },
        { QStringLiteral("user_nr"), request.userNr },
        { QStringLiteral("date_begin"), ServerTime::dayText(request.begin) },
        { QStringLiteral("date_end"), ServerTime::dayText(request.end) },
        { QStringLiteral("halfdaybegin"), request.halfDayBegin },
        { QStringLiteral("daysneeded"), request.daysNeeded },
        { QStringLiteral("approvementstate"), request.state },
        { QStringLiteral("comment"), request.comment },
        { QStringLiteral("rejectedcomment"), request.rejectedComment },
        { QStringLiteral("date_requested"), ServerTime::text(request.requestedAt) },
        { QStringLiteral("date_approved"), ServerTime::text(request.approvedAt) },
        { QStringLiteral("date_rejected"), ServerTime::text(request.rejectedAt) },
    };
}

QJsonObject RecordJson::monthRequest(const MonthRequest &request, const AccountFigures::Sums &sums)
{
    return {
        { QStringLiteral("monthtotalrequest_nr"), request.nr },
        { QStringLiteral("user_nr"), request.userNr },
        { QStringLiteral("year"), request.year },
        { QStringLiteral("month"), request.month },
        { QStringLiteral("approvalstate"), request.state },
        { QStringLiteral("actualhours"), sums.actual },
        { QStringLiteral("targethours"), sums.target },
        { QStringLiteral("overtimehours"), sums.overtime },
        { QStringLiteral("vacationhours"), sums.vacation },
        { QStringLiteral("sickhours"), sums.sick },
        { QStringLiteral("warningcount"), sums.warningDays },
        { QStringLiteral("errorcount"), sums.errorDays },
        { QStringLiteral("date_confirmedbyuser"), ServerTime::text(request.confirmedAt) },
        { QStringLiteral("date_approvedbysupervisor"), ServerTime::text(request.approvedAt) },
        { QStringLiteral("date_accounted"), ServerTime::text(request.accountedAt) },
        { QStringLiteral("date_rejected"), ServerTime::text(request.rejectedAt) },
        { QStringLiteral("rejectioncomment"), request.rejectionComment },
    };
}

QJsonObject RecordJson::workplace(const CompanyWorkplace &place)
{
    // active is sent as the number 1 or 0, not as a JSON boolean.
    return {
        { QStringLiteral("workplace_nr"), place.nr },
        { QStringLiteral("workplacename"), place.name },
        { QStringLiteral("active"), place.active ? 1 : 0 },
    };
}

QJsonObject RecordJson::summary(const StaffAccount &account)
{
    return {
        { QStringLiteral("user_nr"), account.userNr },
        { QStringLiteral("username"), account.username },
        { QStringLiteral("firstname"), account.firstname },
        { QStringLiteral("lastname"), account.lastname },
        { QStringLiteral("persnr"), account.persnr },
        { QStringLiteral("loginname"), account.loginName },
        { QStringLiteral("workgroup"), account.workgroup },
        { QStringLiteral("isworktime"), account.worktime },
    };
}

QJsonObject RecordJson::details(const StaffAccount &account)
{
    // Extends summary() with email and workplace_nr, using the empty GUID when there is no
    // workplace.
    QJsonObject json = summary(account);
    json.insert(QStringLiteral("email"), account.email);
    json.insert(QStringLiteral("workplace_nr"), orEmptyGuid(account.workplaceNr));
    return json;
}

QJsonObject RecordJson::employment(const StaffAccount &account, const CompanyState &state)
{
    // Without a work model, the number becomes the empty GUID and the name empty. date_end is
    // always null.
    const WorkModel *model = state.company().modelOf(account);
    return {
        { QStringLiteral("employment_nr"),
            CompanyIds::stable(QStringLiteral("employment:") + CompanyIds::key(account.userNr)) },
        { QStringLiteral("user_nr"), account.userNr },
        { QStringLiteral("date_start"), ServerTime::dayText(account.employedSince) },
        { QStringLiteral("date_end"), QJsonValue::Null },
        { QStringLiteral("workmodelweek_nr"), model ? model->nr() : CompanyIds::emptyGuid() },
        { QStringLiteral("weekmodelname"), model ? model->name() : QString() },
    };
}

QJsonObject RecordJson::status(const StaffAccount &account, const CompanyState &state)
{
    const QDateTime now = state.now();
    const QDate today = now.date();
    const StampPair *running = state.stamps().active(account.userNr, now);
    const StampBook::Presence presence = state.stamps().presence(account.userNr, now);
    // One AccountFigures serves both the week sums and the overtime balance.
    const AccountFigures figures(state);
    const DayTotal day = state.totals().compute(account, today, today);
    // Adds the open part of a running work pair to the booked hours. With 3.5 hours booked and a
    // pair started 90 minutes ago, the result is 3.5 + 1.5 = 5.0. A running break adds nothing.
    double withCurrent = day.actual;
    if (running && !running->isBreak())
        withCurrent += running->from.secsTo(now) / 3600.0;
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // Sums from this week's Monday with tomorrow as the end argument. When today is a Sunday,
    // monday is six days back.
    const double week = figures.sums(account, monday, today.addDays(1)).actual;
    // The vacation left is taken for the calendar year of today.
    const double vacationLeft = state.vacations().daysLeft(account, today.year());

    // Only the figure that includes the running pair is rounded; totalhoursday passes day.actual
    // as computed.
    return {
        { QStringLiteral("user_nr"), account.userNr },
        { QStringLiteral("username"), account.username },
        { QStringLiteral("presencestate"), static_cast<int>(presence) },
        { QStringLiteral("presencestatetext"), presenceText(presence) },
        { QStringLiteral("activeworktimestamp_nr"), running ? running->comesNr : QString() },
        { QStringLiteral("activeworktimestamp_pair_nr"), running ? running->pairNr : QString() },
        { QStringLiteral("workplace_nr"), orEmptyGuid(running ? running->workplaceNr : QString()) },
        { QStringLiteral("workplacename"),
            running ? workplaceName(state, running->workplaceNr) : QString() },
        { QStringLiteral("laststamptime"),
            ServerTime::text(state.stamps().lastStamp(account.userNr)) },
        { QStringLiteral("totalhoursday"), day.actual },
        { QStringLiteral("totalhoursdaywithcurrenttimestamp"),
            ServerTime::roundHours(withCurrent) },
        { QStringLiteral("totalhoursweek"), week },
        { QStringLiteral("overtimehours"), figures.balance(account) },
        { QStringLiteral("vacationdaysleft"), vacationLeft },
        { QStringLiteral("vacationlefttext"), ServerTime::days(vacationLeft) },
    };
}

QJsonObject RecordJson::emptyStatus()
{
    // Has the same member names as status(), filled with zero, empty texts, the empty GUID or
    // null.
    return {
        { QStringLiteral("user_nr"), CompanyIds::emptyGuid() },
        { QStringLiteral("username"), QString() },
        { QStringLiteral("presencestate"), 0 },
        { QStringLiteral("presencestatetext"), QString() },
        { QStringLiteral("activeworktimestamp_nr"), QString() },
        { QStringLiteral("activeworktimestamp_pair_nr"), QString() },
        { QStringLiteral("workplace_nr"), CompanyIds::emptyGuid() },
        { QStringLiteral("workplacename"), QString() },
        { QStringLiteral("laststamptime"), QJsonValue::Null },
        { QStringLiteral("totalhoursday"), 0 },
        { QStringLiteral("totalhoursdaywithcurrenttimestamp"), 0 },
        { QStringLiteral("totalhoursweek"), 0 },
        { QStringLiteral("overtimehours"), 0 },
        { QStringLiteral("vacationdaysleft"), 0 },
        { QStringLiteral("vacationlefttext"), QString() },
    };
}

QJsonObject RecordJson::presence(const StaffAccount &account, const CompanyState &state)
{
    const QDateTime now = state.now();
    const StampBook::Presence presence = state.stamps().presence(account.userNr, now);
    // running is used only for its workplace; the presence itself comes from the stamp book
    // separately.
    const StampPair *running = state.stamps().active(account.userNr, now);
    // Finds the earliest start among today's pairs. It stays invalid when there are none and is
    // passed to ServerTime::text as it is.
    QDateTime first;
    for (const StampPair &pair : state.stamps().pairsOn(account.userNr, now.date())) {
        if (!first.isValid() || pair.from < first)
            first = pair.from;
    }
    return {
        { QStringLiteral("user_nr"), account.userNr },
        { QStringLiteral("username"), account.username },
        { QStringLiteral("firstname"), account.firstname },
        { QStringLiteral("lastname"), account.lastname },
        { QStringLiteral("persnr"), account.persnr },
        { QStringLiteral("presencestate"), static_cast<int>(presence) },
        { QStringLiteral("presencestatetext"), presenceText(presence) },
        { QStringLiteral("firststamptime"), ServerTime::text(first) },
        { QStringLiteral("workplace_nr"), orEmptyGuid(running ? running->workplaceNr : QString()) },
        { QStringLiteral("workplacename"),
            running ? workplaceName(state, running->workplaceNr) : QString() },
    };
}
