/*
 * Binds the stamp methods of the JSON-RPC table to the StampBook. addTo registers each method with
 * its parameters, the right every call needs, the extra right for acting on another employee and
 * its handler. A handler reads its parameters through RpcContext, resolves the employee and
 * workplace, calls the StampBook, whose rules throw a Refusal, and then has CompanyState
 * recalculate the affected days before answering with true or a JSON object. Recalculation runs
 * only after the booking succeeded, since a throw skips it.
 */
#include "company/stamp_methods.h"

#include "company/company_ids.h"
#include "company/company_state.h"
#include "company/record_json.h"
#include "company/refusal.h"
#include "company/rpc_context.h"
#include "company/rpc_dispatcher.h"
#include "company/rpc_error.h"
#include "company/server_time.h"

#include <QJsonArray>

namespace {

using Type = RpcParam::Type;

// Accounts whose working time is not recorded are refused before anything is booked.
const StaffAccount &stamper(const RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    if (!account.worktime)
        throw Refusal{ QStringLiteral("Für das Konto %1 wird keine Arbeitszeit erfasst.")
                           .arg(account.loginName) };
    return account;
}

// A value outside 0..highest gives invalidParams (-32602), not a Refusal: stampdevice 4 fails
// since its highest is 3; the range check also makes the int conversion exact.
int ranged(const RpcContext &context, const QString &name, int highest)
{
    const qint64 value = context.integer(name);
    if (value < 0 || value > highest)
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("%1 muss zwischen 0 und %2 liegen.").arg(name).arg(highest) };
    return int(value);
}

/// "" means the employee's own workplace; anything else must be an active workplace.
QString workplaceFor(const RpcContext &context, const StaffAccount &account, const QString &nr)
{
    // Only a workplace named explicitly must exist and be active; the default one is taken
    // unchecked.
    if (nr.isEmpty())
        return account.workplaceNr;
    const CompanyWorkplace *place = context.state().company().workplace(nr);
    if (!place)
        throw Refusal{ QStringLiteral("Der Arbeitsplatz %1 ist nicht vorhanden.").arg(nr) };
    if (!place->active)
        throw Refusal{
            QStringLiteral("Der Arbeitsplatz \"%1\" ist nicht aktiv.").arg(place->name)
        };
    return place->nr;
}

StampBook::Punch punchOf(const RpcContext &context, const StaffAccount &account, int mode)
{
    StampBook::Punch punch;
    punch.userNr = account.userNr;
    // The stamp time is read in the zone named by sTimezone; the workplace is left for the caller
    // to set.
    punch.at
        = context.stamp(QStringLiteral("sStamptime"), context.zone(QStringLiteral("sTimezone")));
    punch.mode = mode;
    punch.device = ranged(context, QStringLiteral("stampdevice"), 3);
    return punch;
}

QJsonValue status(RpcContext &context)
{
    const QString userNr = context.text(RpcContext::userParam);
    // An empty user number answers with an empty status instead of an error.
    if (CompanyIds::isEmpty(userNr))
        return RecordJson::emptyStatus();
    return RecordJson::status(context.employee(userNr), context.state());
}

QJsonValue punchIn(RpcContext &context)
{
    const StaffAccount &account = stamper(context);
    // stampmode, 0..2, becomes the mode of the pair that is opened.
    StampBook::Punch punch
        = punchOf(context, account, ranged(context, QStringLiteral("stampmode"), 2));
    punch.workplaceNr
        = workplaceFor(context, account, context.text(QStringLiteral("newworkplace_nr")));
    CompanyState &state = context.state();
    state.stamps().punchIn(punch, context.boolean(QStringLiteral("ForcePunchIn")), state.now());
    state.recalculate(account.userNr, punch.at.date());
    return true;
}

QJsonValue punchOut(RpcContext &context)
{
    const StaffAccount &account = stamper(context);
    ranged(context, QStringLiteral("stampmode"), 2);
    const StampBook::Punch punch = punchOf(context, account, StampPair::work);
    CompanyState &state = context.state();
    const bool deleted = state.stamps().punchOut(punch, state.now());
    // The day is recalculated whether the pair was closed or deleted.
    state.recalculate(account.userNr, punch.at.date());
    return QJsonObject{ { QStringLiteral("deleted"), deleted } };
}

QJsonValue punchBreak(RpcContext &context)
{
    const StaffAccount &account = stamper(context);
    // The mode given here is not used by toggleBreak, which picks work or break from the running
    // pair.
    const StampBook::Punch punch = punchOf(context, account, StampPair::breakTime);
    CompanyState &state = context.state();
    state.stamps().toggleBreak(punch, state.now());
    state.recalculate(account.userNr, punch.at.date());
    return true;
}

// A stamp is shown by its come number and start time; an empty workplace is sent as
// CompanyIds::emptyGuid() and an unknown one gets an empty name.
QJsonObject stampJson(const StampPair &pair, const CompanyState &state)
{
    const CompanyWorkplace *place = state.company().workplace(pair.workplaceNr);
    return {
        { QStringLiteral("worktimestamp_nr"), pair.comesNr },
        { QStringLiteral("worktimestamp_pair_nr"), pair.pairNr },
        { QStringLiteral("user_nr"), pair.userNr },
        { QStringLiteral("stamptime"), ServerTime::text(pair.from) },
        { QStringLiteral("stampmode"), pair.mode },
        { QStringLiteral("stampdevice"), pair.device },
        { QStringLiteral("workplace_nr"),
            pair.workplaceNr.isEmpty() ? CompanyIds::emptyGuid() : pair.workplaceNr },
        { QStringLiteral("workplacename"), place ? place->name : QString() },
    };
}

QJsonValue activeStamp(RpcContext &context)
{
    const StaffAccount &account = context.employee(context.text(RpcContext::userParam));
    const QString stampNr = context.text(QStringLiteral("worktimestamp_nr"));
    const CompanyState &state = context.state();
    // Without a stamp number the running pair is taken, otherwise whichever pair holds that stamp,
    // running or not.
    const StampPair *pair = stampNr.isEmpty() ? state.stamps().active(account.userNr, state.now())
                                              : state.stamps().pairOfStamp(stampNr);
    // A stamp of another employee gives null, since the rights were checked for user_nr only.
    if (!pair || !CompanyIds::same(pair->userNr, account.userNr))
        return QJsonValue::Null;
    return stampJson(*pair, state);
}

QJsonValue setWorkplace(RpcContext &context)
{
    const QString stampNr = context.text(QStringLiteral("worktimestamp_nr"));
    CompanyState &state = context.state();
    const StampPair *pair = state.stamps().pairOfStamp(stampNr);
    if (!pair)
        throw Refusal{ QStringLiteral("Der Stempel %1 ist nicht vorhanden.").arg(stampNr) };
    // The table entry names no user parameter, so the right for other employees is checked here
    // against the pair's owner.
    context.requireFor(pair->userNr, QStringLiteral("R_WORKTIMESTAMP_CAN_EDIT_FOR_OTHER_USER"));
    const StaffAccount &account = context.employee(pair->userNr);
    const QString nr = context.text(QStringLiteral("workplace_nr"));
    // Unlike the booking methods, this one must name a workplace and cannot fall back to the
    // default.
    if (CompanyIds::isEmpty(nr))
        throw Refusal{ QStringLiteral("Der Arbeitsplatz %1 ist nicht vorhanden.").arg(nr) };
    state.stamps().setWorkplace(stampNr, workplaceFor(context, account, nr));
    return true;
}

QJsonValue pairs(RpcContext &context)
{
    const QJsonObject filter = context.object(QStringLiteral("aparamsObj"));
    const QString userNr = filter.value(RpcContext::userParam).toString();
    // The filter must hold user_nr as a GUID and nothing else; its right for other employees is
    // checked here, as the table entry names no user parameter.
    if (filter.size() != 1 || !CompanyIds::isGuid(userNr))
        throw RpcError{ RpcError::invalidParams,
            QStringLiteral("aparamsObj braucht genau das Feld user_nr mit einer Kennung.") };
    context.requireFor(userNr, QStringLiteral("R_WORKTIMESTAMP_SEEALL"));
    const StaffAccount &account = context.employee(userNr);
    return RecordJson::pairsOf(context.state().stamps().pairsOf(account.userNr), context.state());
}

// Shared by pair and finalizeTill: finds the pair by worktimestamp_pair_nr and checks the given
// right against its owner.
const StampPair &pairNamed(const RpcContext &context, const QString &otherRight)
{
    const QString nr = context.text(QStringLiteral("worktimestamp_pair_nr"));
    const StampPair *pair = context.state().stamps().pair(nr);
    if (!pair)
        throw Refusal{ QStringLiteral("Das Stempelpaar %1 ist nicht vorhanden.").arg(nr) };
    context.requireFor(pair->userNr, otherRight);
    return *pair;
}

QJsonValue pair(RpcContext &context)
{
    return RecordJson::pair(
        pairNamed(context, QStringLiteral("R_WORKTIMESTAMP_SEEALL")), context.state());
}

QJsonValue finalizeTill(RpcContext &context)
{
    const StampPair &found
        = pairNamed(context, QStringLiteral("R_WORKTIMESTAMP_CAN_EDIT_FOR_OTHER_USER"));
    const QString userNr = found.userNr;
    const QString pairNr = found.pairNr;
    CompanyState &state = context.state();
    // This method takes no sTimezone, so the end is read in the company's zone.
    const QDateTime till = context.stamp(QStringLiteral("sTilltime"), state.company().zone());
    const QDate day = state.stamps().finalize(
        pairNr, till, context.text(QStringLiteral("comment")), state.now());
    // The day returned is the pair's day, which may differ from the end's date for a pair past
    // midnight.
    state.recalculate(userNr, day);
    return true;
}

QJsonValue addFull(RpcContext &context)
{
    const StaffAccount &account = stamper(context);
    const QTimeZone zone = context.zone(QStringLiteral("sTimezone"));
    StampBook::Entry entry;
    entry.userNr = account.userNr;
    entry.from = context.stamp(QStringLiteral("sFromTime"), zone);
    entry.till = context.stamp(QStringLiteral("sTillTime"), zone);
    // The extra argument is given only for the break times, which Entry treats as absent when
    // invalid.
    entry.breakFrom = context.stamp(QStringLiteral("sBreakFrom"), zone, true);
    entry.breakTill = context.stamp(QStringLiteral("sBreakTill"), zone, true);
    entry.workplaceNr
        = workplaceFor(context, account, context.text(QStringLiteral("workplace_nr")));
    entry.mode = ranged(context, QStringLiteral("stampmode"), 2);
    entry.device = ranged(context, QStringLiteral("stampdevice"), 3);
    entry.comment = context.text(QStringLiteral("comment"));
    CompanyState &state = context.state();
    state.stamps().addEntry(entry, state.now());
    // An entry across midnight touches two days; for a one-day entry the same day is recalculated
    // twice.
    state.recalculate(account.userNr, entry.from.date());
    state.recalculate(account.userNr, entry.till.date());
    return true;
}

} // namespace

void StampMethods::addTo(RpcDispatcher &dispatcher)
{
    const QString view = QStringLiteral("R_WORKTIMESTAMP_VIEW");
    const QString seeAll = QStringLiteral("R_WORKTIMESTAMP_SEEALL");
    const QString startStop = QStringLiteral("R_WORKTIME_CANSTARTSTOP");
    const QString forOthers = QStringLiteral("R_WORKTIMESTAMP_CAN_ADD_FOR_OTHER_USER");
    const QString edit = QStringLiteral("R_WORKTIMESTAMP_EDIT");
    const QString editForOthers = QStringLiteral("R_WORKTIMESTAMP_CAN_EDIT_FOR_OTHER_USER");
    const RpcParam user{ RpcContext::userParam, Type::guid };
    const RpcParam time{ QStringLiteral("sStamptime"), Type::text };
    const RpcParam zone{ QStringLiteral("sTimezone"), Type::text };
    const RpcParam mode{ QStringLiteral("stampmode"), Type::integer };
    const RpcParam device{ QStringLiteral("stampdevice"), Type::integer };

    // Viewing the own status needs the view right; another employee's also needs seeAll.
    dispatcher.add({ QStringLiteral("WTGetUserStatus"), { user }, view, seeAll,
        RpcContext::userParam, status });
    // Booking for another employee needs the add-for-others right on top of startStop.
    dispatcher.add({ QStringLiteral("WTPunchIn"),
        { time, zone, user, mode, { QStringLiteral("newworkplace_nr"), Type::optionalGuid },
            { QStringLiteral("ForcePunchIn"), Type::boolean }, device },
        startStop, forOthers, RpcContext::userParam, punchIn });
    dispatcher.add({ QStringLiteral("WTPunchOut"), { time, zone, user, mode, device }, startStop,
        forOthers, RpcContext::userParam, punchOut });
    dispatcher.add({ QStringLiteral("WTPunchBreak"), { time, zone, user, device }, startStop,
        forOthers, RpcContext::userParam, punchBreak });
    dispatcher.add({ QStringLiteral("WTGetActiveWorktimestamp"),
        { user, { QStringLiteral("worktimestamp_nr"), Type::optionalGuid } }, view, seeAll,
        RpcContext::userParam, activeStamp });
    // No user parameter is named; the right for other employees is checked in the handler against
    // the stamp's owner.
    dispatcher.add({ QStringLiteral("WTWorktimestampSetWorkplace"),
        { { QStringLiteral("worktimestamp_nr"), Type::guid },
            { QStringLiteral("workplace_nr"), Type::guid } },
        edit, {}, {}, setWorkplace });
    // Both read methods check seeAll in their handlers, against the user in the filter or the
    // pair's owner.
    dispatcher.add({ QStringLiteral("WTGetWorktimestampPairs"),
        { { QStringLiteral("aparamsObj"), Type::object } }, view, {}, {}, pairs });
    dispatcher.add({ QStringLiteral("WTGetWorktimestampPair"),
        { { QStringLiteral("worktimestamp_pair_nr"), Type::guid } }, view, {}, {}, pair });
    // Finalizing needs the edit right; for another's pair the handler also asks for editForOthers.
    dispatcher.add({ QStringLiteral("WTWorktimestampPairFinalizeTilltime"),
        { { QStringLiteral("worktimestamp_pair_nr"), Type::guid },
            { QStringLiteral("sTilltime"), Type::text },
            { QStringLiteral("comment"), Type::text } },
        edit, {}, {}, finalizeTill });
    // A full entry needs the edit rights, not startStop, since it is booked afterwards rather than
    // punched.
    dispatcher.add({ QStringLiteral("WTStampAddFull"),
        { user, { QStringLiteral("sFromTime"), Type::text },
            { QStringLiteral("sTillTime"), Type::text },
            { QStringLiteral("sBreakFrom"), Type::text },
            { QStringLiteral("sBreakTill"), Type::text }, zone,
            { QStringLiteral("workplace_nr"), Type::optionalGuid }, mode,
            { QStringLiteral("comment"), Type::text }, device },
        edit, editForOthers, RpcContext::userParam, addFull });
}
