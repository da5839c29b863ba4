#pragma once

#include "services/booked_span.h"
#include "services/past_entry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

/// Whether a past working time may be booked: a day not in the future, an end after the
/// start and not after now, a break inside the working time, and no overlap with what is
/// already booked on the day.
namespace EntryCheck {

/// The first problem of the entry as the text shown to the employee, none when it may be
/// booked. An open span counts as lasting until midnight.
std::optional<QString> checkPastEntry(
    const QList<BookedSpan> &booked, const PastEntry &entry, const QDateTime &now);

/// "HH:MM" of a time of day.
QString formatTimeOfDay(std::chrono::minutes time);
/// "{hours}:{MM} Std." of a length.
QString formatSpan(std::chrono::minutes length);

} // namespace EntryCheck
