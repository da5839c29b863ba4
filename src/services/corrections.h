#pragma once

#include "api/worktimestamp_pair.h"
#include "config/terminal_settings.h"
#include "services/booked_span.h"
#include "services/past_entry.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QvApiClient;

/// What an employee can repair at the terminal: forgotten punch-outs, past working times
/// never stamped, a day total to be recalculated and the confirmation of a month. Every
/// correction carries the comment "Am Terminal nachgetragen". Server failures are thrown
/// as QvException; a failed recalculation after a booking leaves the booking in place and
/// is reported like any other failure.
class Corrections
{
public:
    using SettingsSource = std::function<TerminalSettings()>;

    Corrections(QvApiClient &client, SettingsSource settings, Clock clock = Clock());

    /// The forgotten pairs of the three newest booking days before today, oldest first.
    QCoro::Task<QList<WorktimestampPair>> forgottenPunchOuts(QString userNr);
    /// `WTWorktimestampPairFinalizeTilltime` with `time` as the end, then the day's total of
    /// the employee `userNr`, who was offered the pair: a pair may carry no user number.
    QCoro::Task<void> finalizeOpenPair(QString userNr, WorktimestampPair pair, QDateTime time);
    /// `WTWorktimeTotalCalculateAndAdd`.
    QCoro::Task<void> recalculateDay(QString userNr, QDate day);
    /// `WTStampAddFull` as working time from this terminal, then the day's total.
    QCoro::Task<void> addPastEntry(QString userNr, PastEntry entry);
    /// The pairs booked on that day, for the check of a past entry.
    QCoro::Task<QList<BookedSpan>> bookedOn(QString userNr, QDate day);
    /// `WTWorktimeConfirmWorktimes`.
    QCoro::Task<void> confirmMonth(QString userNr, int year, int month);

    /// The stamp time text of that wall-clock time on that day, whatever the clocks do on it.
    static QString stampTimeOn(QDate day, std::chrono::minutes timeOfDay);

private:
    QCoro::Task<QList<WorktimestampPair>> _pairs(QString userNr);

    QvApiClient &_client;
    SettingsSource _settings;
    Clock _clock;
};
