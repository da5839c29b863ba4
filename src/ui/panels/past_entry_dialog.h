#pragma once

#include "services/booked_span.h"
#include "services/day_notice.h"
#include "services/past_entry.h"
#include "ui/panels/past_entry_lookups.h"
#include "ui/widgets/overlay_dialog.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class TapField;
class TintedBox;

/// "Arbeitszeit nachtragen": a working time on a past day that was never stamped, with an
/// optional break. Shows what is already booked on the chosen day and its day notice, checks
/// the entry against both (overlaps, the future, the break inside the working time) and
/// yields it; booking it is the caller's work. "Abbrechen" or a tap outside yields none.
///
/// While the day's bookings load, "Nachtragen" is disabled. A failed lookup blocks booking
/// until the next change of the day, a time or the break; a failed notice shows no note.
class PastEntryDialog : public OverlayDialog
{
    Q_OBJECT

public:
    using minutes = std::chrono::minutes;

    /// The entry to book, none when cancelled. `clock` gives the moment the dialog opens,
    /// the reference of the day label and of the checks. The arguments are copied into the
    /// dialog before the first suspension.
    static QCoro::Task<std::optional<PastEntry>> ask(
        QWidget *parent, QString displayName, PastEntryLookups lookups, Clock clock = Clock());

    PastEntryDialog(
        QWidget *parent, const QString &displayName, PastEntryLookups lookups, const Clock &clock);

    PastEntry entry() const;
    /// The text that keeps "Nachtragen" disabled, none when the entry may be booked.
    std::optional<QString> problem() const;
    bool isLoading() const { return _loading; }

    /// What the dialog yielded once it was closed with "Nachtragen".
    const std::optional<PastEntry> &answer() const { return _answer; }

private:
    enum class TimeField { start, end, breakStart, breakEnd };

    QCoro::Task<void> _loadDay();
    QCoro::Task<void> _loadNotice(QDate day);
    QCoro::Task<void> _pickDay();
    QCoro::Task<void> _pickTime(TimeField field);
    std::optional<minutes> &_time(TimeField field);
    QString _dayLabel() const;
    void _refresh();

    PastEntryLookups _lookups;
    QDateTime _now;
    QDate _day;
    // Never none; optional only so that all four times are picked the same way.
    std::optional<minutes> _start;
    std::optional<minutes> _end;
    std::optional<minutes> _breakStart;
    std::optional<minutes> _breakEnd;
    QList<BookedSpan> _booked;
    bool _loading = true;
    DayNotice _notice;
    QString _loadError;
    int _serial = 0;
    std::optional<PastEntry> _answer;

    TapField *_dayField;
    TintedBox *_noticeBox;
    QLabel *_noticeText;
    TapField *_startField;
    TapField *_endField;
    TapField *_breakStartField;
    TapField *_breakEndField;
    QPushButton *_removeBreak;
    QWidget *_bookingsLoading;
    QLabel *_bookings;
    QLabel *_result;
    QWidget *_problemRow;
    QLabel *_problemText;
    QPushButton *_submit;
};
