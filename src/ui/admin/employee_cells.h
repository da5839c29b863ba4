#pragma once

#include "api/user_status.h"

#include <QColor>
#include <QString>

class QWidget;

/// The texts and colours of an employee's figures, the same in the table and on the cards.
namespace EmployeeCells {

/// "{time} Uhr" of the last stamp, "" when none is known.
QString lastStampText(const UserStatus &status);
/// Today's hours, with the running stamp while one runs.
QString todayText(const UserStatus &status);
QString overtimeText(const UserStatus &status);
/// The success colour from zero on, the danger colour below.
QColor overtimeColour(const QWidget *context, const UserStatus &status);

} // namespace EmployeeCells
