/*
 * Filters are values: each with-method returns a copy with one field changed and leaves the
 * original as it was.
 */
#include "config/employee_filter.h"

EmployeeFilter::EmployeeFilter(EmployeeVisibility visibility, bool worktimeOnly, bool presentOnly)
    : _visibility(visibility)
    , _worktimeOnly(worktimeOnly)
    , _presentOnly(presentOnly)
{ }

EmployeeFilter EmployeeFilter::withVisibility(EmployeeVisibility visibility) const
{
    return EmployeeFilter(visibility, _worktimeOnly, _presentOnly);
}

EmployeeFilter EmployeeFilter::withWorktimeOnly(bool on) const
{
    return EmployeeFilter(_visibility, on, _presentOnly);
}

EmployeeFilter EmployeeFilter::withPresentOnly(bool on) const
{
    return EmployeeFilter(_visibility, _worktimeOnly, on);
}

bool EmployeeFilter::asksServerOtherwiseThan(const EmployeeFilter &other) const
{
    // The present-only flag is left out because it changes only what is shown, not which list the
    // server sends.
    return _visibility != other._visibility || _worktimeOnly != other._worktimeOnly;
}
