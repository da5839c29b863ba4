/*
 * Maps the employee visibility to and from the codes 0, 1 and 2, and to a German label for
 * display. Every code other than 0 or 1, negative ones included, reads as all, and all is written
 * as 2, so 2 survives a round trip but 7 comes back as 2.
 */
#include "api/employee_visibility.h"

EmployeeVisibility employeeVisibilityFromCode(int code)
{
    switch (code) {
    case 0:
        return EmployeeVisibility::self;
    case 1:
        return EmployeeVisibility::workgroup;
    default:
        return EmployeeVisibility::all;
    }
}

int employeeVisibilityCode(EmployeeVisibility visibility)
{
    switch (visibility) {
    case EmployeeVisibility::self:
        return 0;
    case EmployeeVisibility::workgroup:
        return 1;
    case EmployeeVisibility::all:
        break;
    }
    return 2;
}

QString employeeVisibilityLabel(EmployeeVisibility visibility)
{
    switch (visibility) {
    case EmployeeVisibility::self:
        return QStringLiteral("Nur eigenes Konto");
    case EmployeeVisibility::workgroup:
        return QStringLiteral("Eigene Arbeitsgruppe");
    case EmployeeVisibility::all:
        break;
    }
    return QStringLiteral("Alle Mitarbeiter");
}
