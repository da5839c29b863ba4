/*
 * Turns an employee's status into display texts and a colour so the table and the cards show the
 * same thing. Each function reads one value from the UserStatus and passes it through the shared
 * formatters.
 */
#include "ui/admin/employee_cells.h"

#include "format/display_formats.h"
#include "services/employee_roster.h"
#include "ui/theme/terminal_palette.h"

namespace EmployeeCells {

QString lastStampText(const UserStatus &status)
{
    if (!status.lastStampTime())
        return {};
    return QStringLiteral("%1 Uhr").arg(formatTime(*status.lastStampTime()));
}

QString todayText(const UserStatus &status)
{
    return formatHours(EmployeeRoster::todayHours(status));
}

QString overtimeText(const UserStatus &status)
{
    return formatHours(status.overtimeHours());
}

QColor overtimeColour(const QWidget *context, const UserStatus &status)
{
    const TerminalPalette palette = TerminalPalette::of(context);
    // Zero counts as positive: 0 hours gets the success colour, -0.5 gets the danger colour.
    return status.overtimeHours() >= 0 ? palette.success() : palette.danger();
}

} // namespace EmployeeCells
