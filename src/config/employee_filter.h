#pragma once

#include "api/employee_visibility.h"

/// Which employees the employee list asks the server for (visibility, only those with time
/// tracking) and whether it shows only those in the house. Remembered across openings by
/// EmployeeFilterStore.
class EmployeeFilter
{
public:
    /// All employees, only those with time tracking, only those present.
    EmployeeFilter() = default;
    EmployeeFilter(EmployeeVisibility visibility, bool worktimeOnly, bool presentOnly);

    EmployeeVisibility visibility() const { return _visibility; }
    bool worktimeOnly() const { return _worktimeOnly; }
    bool presentOnly() const { return _presentOnly; }

    EmployeeFilter withVisibility(EmployeeVisibility visibility) const;
    EmployeeFilter withWorktimeOnly(bool on) const;
    EmployeeFilter withPresentOnly(bool on) const;

    /// A different server list: visibility or the time-tracking restriction differ.
    bool asksServerOtherwiseThan(const EmployeeFilter &other) const;
    bool operator==(const EmployeeFilter &other) const = default;

private:
    EmployeeVisibility _visibility = EmployeeVisibility::all;
    bool _worktimeOnly = true;
    bool _presentOnly = true;
};
