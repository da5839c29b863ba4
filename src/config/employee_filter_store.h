#pragma once

#include "config/employee_filter.h"

#include <QString>

/// The employee list's filter, kept in the preferences across openings and restarts. Never
/// fails: the filter is a convenience, so problems are printed and the default is used.
class EmployeeFilterStore
{
public:
    static QString visibilityKey() { return QStringLiteral("employee_filter_visibility"); }
    static QString worktimeOnlyKey() { return QStringLiteral("employee_filter_worktime_only"); }
    static QString presentOnlyKey() { return QStringLiteral("employee_filter_present_only"); }

    /// The stored filter; an absent value takes its default, an unknown visibility code gives
    /// `all`, and unreadable preferences or a value that is no number or flag give the
    /// default filter.
    static EmployeeFilter load();
    static void save(const EmployeeFilter &filter);
};
