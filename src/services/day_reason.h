#pragma once

#include "api/day_detail.h"
#include "api/worktime_total.h"

#include <QString>

#include <optional>

/// Why a day of the week or month panel has no ordinary working time: a holiday, an
/// absence or a day off, and whether that deserves the reader's attention.
class DayReason
{
public:
    static DayReason of(
        const std::optional<DayDetail> &detail, const std::optional<WorktimeTotal> &total);

    /// The detail's label; else, with a total, the absence or "frei" on a day due no hours;
    /// else "".
    const QString &text() const { return _text; }
    /// Not a working day, or due no hours.
    bool isFree() const { return _free; }
    /// A working day that carries an absence or a detail: marked in the warning colour.
    bool isNoteworthy() const { return _noteworthy; }
    bool isAbsence() const { return _absence; }

private:
    DayReason() = default;

    QString _text;
    bool _free = false;
    bool _noteworthy = false;
    bool _absence = false;
};
