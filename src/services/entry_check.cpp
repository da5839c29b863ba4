/*
 * Checks a past working-time entry in a fixed order and returns the first problem as text. The
 * checks cover the day, start before end, an end no later than the current minute today, the
 * break, and finally overlap with booked spans. Times are minutes since midnight, which the
 * formatting helpers render as hours and minutes.
 */
#include "services/entry_check.h"

namespace {

using std::chrono::minutes;

// An open span counts as ending here, at 24:00.
constexpr minutes kMidnight = std::chrono::hours(24);

QString hoursAndMinutes(minutes time, int hourWidth)
{
    // duration_cast truncates, so 125 minutes gives 2 hours with 5 left over. That shows as
    // "02:05" with width 2 or "2:05" with width 0.
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(time);
    return QStringLiteral("%1:%2")
        .arg(hours.count(), hourWidth, 10, QLatin1Char('0'))
        .arg((time - hours).count(), 2, 10, QLatin1Char('0'));
}

std::optional<QString> breakProblem(const PastEntry &entry)
{
    // When exactly one of break start and break end is set, the text names the one that is
    // missing.
    if (entry.breakStart.has_value() != entry.breakEnd.has_value())
        return QStringLiteral("Für die Pause fehlt %1.")
            .arg(entry.breakStart ? QStringLiteral("das Ende") : QStringLiteral("der Beginn"));
    if (!entry.breakStart)
        return std::nullopt;
    // Both break values are dereferenced only after they are known to be set.
    if (*entry.breakStart >= *entry.breakEnd)
        return QStringLiteral("Das Pausenende muss nach dem Pausenbeginn liegen.");
    if (*entry.breakStart < entry.start || *entry.breakEnd > entry.end)
        return QStringLiteral("Die Pause muss innerhalb der Arbeitszeit liegen.");
    // A break as long as the working time is refused; 08:00–12:00 with a break 08:00–12:00 passes
    // the checks above but leaves no work.
    if (*entry.breakEnd - *entry.breakStart >= entry.end - entry.start)
        return QStringLiteral("Die Pause ist so lang wie die Arbeitszeit.");
    return std::nullopt;
}

std::optional<QString> overlapProblem(const QList<BookedSpan> &booked, const PastEntry &entry)
{
    for (const BookedSpan &span : booked) {
        const minutes spanEnd = span.till.value_or(kMidnight);
        // Intervals are half-open: a span ending at 10:00 and an entry starting at 10:00 do not
        // overlap.
        if (!(entry.start < spanEnd && span.from < entry.end))
            continue;
        // The first overlapping span in list order decides; if it has no end, it is reported as
        // still running rather than as an overlap.
        if (!span.till)
            return QStringLiteral("Ab %1 läuft an diesem Tag noch eine Buchung. Sie muss zuerst "
                                  "beendet werden.")
                .arg(EntryCheck::formatTimeOfDay(span.from));
        return QStringLiteral("Überschneidet sich mit %1 – %2.")
            .arg(EntryCheck::formatTimeOfDay(span.from), EntryCheck::formatTimeOfDay(*span.till));
    }
    return std::nullopt;
}

} // namespace

namespace EntryCheck {

std::optional<QString> checkPastEntry(
    const QList<BookedSpan> &booked, const PastEntry &entry, const QDateTime &now)
{
    const QDate today = now.date();
    if (entry.day > today)
        return QStringLiteral("Nachträge sind nur für vergangene Tage möglich.");
    if (entry.start >= entry.end)
        return QStringLiteral("Das Ende muss nach dem Beginn liegen.");
    // Seconds are dropped, so at 14:37:50 an end of 14:37 is allowed and 14:38 is not.
    const minutes current = std::chrono::hours(now.time().hour()) + minutes(now.time().minute());
    // The end is bounded by now only on today; earlier days accept any end up to midnight.
    if (entry.day == today && entry.end > current)
        return QStringLiteral("Das Ende liegt in der Zukunft. Es kann höchstens %1 eingetragen "
                              "werden.")
            .arg(formatTimeOfDay(current));
    if (std::optional<QString> problem = breakProblem(entry))
        return problem;
    return overlapProblem(booked, entry);
}

QString formatTimeOfDay(minutes time)
{
    return hoursAndMinutes(time, 2);
}

QString formatSpan(minutes length)
{
    return hoursAndMinutes(length, 0) + QStringLiteral(" Std.");
}

} // namespace EntryCheck
