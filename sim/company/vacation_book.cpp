/*
 * Keeps vacation requests in a list and moves each through its states by number, with _move
 * checking that the current state is one the step allows. Only entering or leaving approved
 * touches the shared AbsenceBook: approving books one "Urlaub" absence for each day that costs
 * vacation, and leaving approved removes the request's absences. _cost prices each day from the
 * company's work model, the employment and the holiday calendar, and daysNeeded, daysLeft and
 * _book all go through it. An unknown request number raises a Refusal.
 */
#include "company/vacation_book.h"

#include "company/absence_book.h"
#include "company/company.h"
#include "company/company_ids.h"
#include "company/refusal.h"

namespace {

// checked and every unlisted number fall to the default, so an unexpected state appears as
// "geprüft" in messages.
QString stateName(int state)
{
    switch (state) {
    case VacationRequest::requested:
        return QStringLiteral("angefragt");
    case VacationRequest::approved:
        return QStringLiteral("genehmigt");
    case VacationRequest::rejected:
        return QStringLiteral("zurückgewiesen");
    case VacationRequest::feedback:
        return QStringLiteral("in Rückfrage");
    case VacationRequest::cancelled:
        return QStringLiteral("zurückgezogen");
    default:
        return QStringLiteral("geprüft");
    }
}

} // namespace

VacationBook::VacationBook(const Company &company, AbsenceBook &absences)
    : _company(company)
    , _absences(absences)
{ }

const VacationRequest *VacationBook::request(const QString &nr) const
{
    for (const VacationRequest &candidate : _requests) {
        if (CompanyIds::same(candidate.nr, nr))
            return &candidate;
    }
    return nullptr;
}

// Unlike restore, add books the days of a request that is already approved. A duplicate number is
// appended too, and lookups then find the first one.
void VacationBook::add(VacationRequest request)
{
    _requests.append(request);
    if (request.state == VacationRequest::approved)
        _book(request);
}

double VacationBook::daysNeeded(
    const StaffAccount &account, QDate begin, QDate end, bool halfDayBegin) const
{
    // Walks every calendar day from begin to end inclusive through _cost, and the half-day flag
    // applies only to begin. For Friday to Monday under a model with no weekend hours this gives 1
    // + 0 + 0 + 1 = 2; an end before begin gives 0.
    double days = 0;
    for (QDate day = begin; day.isValid() && day <= end; day = day.addDays(1))
        days += _cost(account, day, halfDayBegin && day == begin);
    return days;
}

double VacationBook::daysLeft(const StaffAccount &account, int year) const
{
    double used = 0;
    // Counts booked absences rather than requests, and skips cancelled entries. Each day is priced
    // again with the current model and calendar, not with what it cost when booked.
    for (const AbsenceEntry &entry : _absences.of(account.userNr)) {
        if (!entry.cancelled && entry.kind() == AbsenceEntry::Kind::vacation
            && entry.day.year() == year)
            used += _cost(account, entry.day, entry.half);
    }
    // Can go negative, and the carry-over is added for whatever year is asked.
    return account.vacationDays + account.vacationCarryOver - used;
}

bool VacationBook::accountExists(const StaffAccount &account, int year, QDate today) const
{
    // With today in year Y, an account exists for years from the year employment began up to Y +
    // 1, and only with a worktime and a positive entitlement.
    return account.worktime && account.vacationDays > 0 && account.employedSince.isValid()
        && year >= account.employedSince.year() && year <= today.year() + 1;
}

void VacationBook::submit(const QString &nr, const QDateTime &now)
{
    VacationRequest &found = _find(nr);
    // Allowed after feedback, cancelled or rejected, so a withdrawn or rejected request can be
    // sent again; requestedAt is overwritten each time.
    _move(found, VacationRequest::requested,
        { VacationRequest::feedback, VacationRequest::cancelled, VacationRequest::rejected });
    found.requestedAt = now;
}

void VacationBook::approve(const QString &nr, const QDateTime &at)
{
    VacationRequest &found = _find(nr);
    // Entering approved makes _move book the request's days as absences.
    _move(found, VacationRequest::approved,
        { VacationRequest::requested, VacationRequest::feedback, VacationRequest::checked });
    found.approvedAt = at;
}

void VacationBook::reject(const QString &nr, const QDateTime &at, const QString &comment)
{
    VacationRequest &found = _find(nr);
    _move(found, VacationRequest::rejected,
        { VacationRequest::requested, VacationRequest::feedback, VacationRequest::checked });
    found.rejectedAt = at;
    found.rejectedComment = comment;
}

void VacationBook::askBack(const QString &nr, const QString &comment)
{
    VacationRequest &found = _find(nr);
    // The question goes into rejectedComment, the same field reject uses.
    _move(
        found, VacationRequest::feedback, { VacationRequest::requested, VacationRequest::checked });
    found.rejectedComment = comment;
}

void VacationBook::cancel(const QString &nr)
{
    VacationRequest &found = _find(nr);
    // Checked ahead of _move so an approved request gets this specific message instead of the
    // generic one.
    if (found.state == VacationRequest::approved)
        throw Refusal{ QStringLiteral(
            "Ein genehmigter Urlaubsantrag muss zuerst widerrufen werden.") };
    _move(found, VacationRequest::cancelled,
        { VacationRequest::requested, VacationRequest::feedback, VacationRequest::checked });
}

void VacationBook::retractApproval(const QString &nr)
{
    // Moving back to requested makes _move remove the days the approval booked.
    _move(_find(nr), VacationRequest::requested, { VacationRequest::approved });
}

void VacationBook::setState(const QString &nr, int state, const QDateTime &now)
{
    // Only numbers from requested to checked are accepted. Because the allowed list holds just the
    // current state, any accepted state may follow any other, including the same one again.
    if (state < VacationRequest::requested || state > VacationRequest::checked)
        throw Refusal{ QStringLiteral("Unbekannter Genehmigungsstatus %1.").arg(state) };
    VacationRequest &found = _find(nr);
    _move(found, state, { found.state });
    if (state == VacationRequest::approved)
        found.approvedAt = now;
}

QString VacationBook::ownerOf(const QString &nr) const
{
    const VacationRequest *found = request(nr);
    if (!found)
        throw Refusal{ QStringLiteral("Der Urlaubsantrag %1 ist nicht vorhanden.").arg(nr) };
    return found->userNr;
}

// Returns the first request whose number matches by CompanyIds::same, and refuses an unknown
// number.
VacationRequest &VacationBook::_find(const QString &nr)
{
    for (VacationRequest &candidate : _requests) {
        if (CompanyIds::same(candidate.nr, nr))
            return candidate;
    }
    throw Refusal{ QStringLiteral("Der Urlaubsantrag %1 ist nicht vorhanden.").arg(nr) };
}

void VacationBook::_move(VacationRequest &request, int state, std::initializer_list<int> from)
{
    // Refuses the step unless the current state is in from; the message names both states through
    // stateName.
    if (std::find(from.begin(), from.end(), request.state) == from.end()) {
        throw Refusal{ QStringLiteral("Der Urlaubsantrag ist %1 und kann nicht %2 werden.")
                           .arg(stateName(request.state), stateName(state)) };
    }
    // Absences follow only a crossing into or out of approved. Going from approved to approved,
    // which setState allows, neither removes nor rebooks them.
    const bool wasBooked = request.state == VacationRequest::approved;
    request.state = state;
    if (wasBooked && state != VacationRequest::approved)
        _absences.removeRequest(request.nr);
    if (!wasBooked && state == VacationRequest::approved)
        _book(request);
}

void VacationBook::_book(const VacationRequest &request)
{
    const StaffAccount *account = _company.account(request.userNr);
    // With no account for the user, no day is booked, while the request itself stays approved.
    for (QDate day = request.begin; account && day <= request.end; day = day.addDays(1)) {
        const bool half = request.halfDayBegin && day == request.begin;
        // Days that cost nothing, such as free days, full holidays or days outside the employment,
        // get no absence.
        if (_cost(*account, day, half) <= 0)
            continue;
        AbsenceEntry entry;
        // The absence number comes from CompanyIds::stable applied to the request number and the
        // ISO day.
        entry.nr = CompanyIds::stable(
            QStringLiteral("absence:%1:%2").arg(request.nr, day.toString(Qt::ISODate)));
        entry.userNr = request.userNr;
        entry.day = day;
        entry.typeName = QStringLiteral("Urlaub");
        entry.half = half;
        entry.requestNr = request.nr;
        _absences.add(entry);
    }
}

double VacationBook::_cost(const StaffAccount &account, QDate day, bool halfDay) const
{
    const WorkModel *model = _company.modelOf(account);
    // Zero when the employee has no model, is not employed that day, or the model has no hours on
    // it.
    if (!model || !account.employedOn(day) || model->hoursOn(day) <= 0)
        return 0;
    const auto holiday = _company.calendar().on(day);
    // A full holiday costs nothing. A half-day request on a half holiday costs 0.5, not 0.25.
    if (holiday && !holiday->half)
        return 0;
    // A half holiday leaves half a day to take off, whichever half is asked for.
    return (holiday || halfDay) ? 0.5 : 1.0;
}
