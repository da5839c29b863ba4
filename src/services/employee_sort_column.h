#pragma once

/// The columns the employee list can be sorted by, in the order of the table.
enum class EmployeeSortColumn { staffNumber, name, loginName, presence, overtime };
