#pragma once

#include <QString>

/// Which employees a search may return, sent to the server as `avisibility`.
enum class EmployeeVisibility { self, workgroup, all };

/// `all`, the default, for a code that no visibility has.
EmployeeVisibility employeeVisibilityFromCode(int code);
int employeeVisibilityCode(EmployeeVisibility visibility);
QString employeeVisibilityLabel(EmployeeVisibility visibility);
