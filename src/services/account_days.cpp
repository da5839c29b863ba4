/*
 * Computes the Monday of a week and formats a day as a zero-padded request parameter.
 */
#include "services/account_days.h"

namespace AccountDays {

QDate startOfWeek(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday steps back 6 days.
    return day.addDays(1 - day.dayOfWeek());
}

QString dateParam(QDate day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

} // namespace AccountDays
