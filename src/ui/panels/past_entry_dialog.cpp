/*
 * Collects a past working time, made of a day, a start, an end and an optional break, and yields
 * it as a PastEntry. Choosing a day starts loading that day's bookings and its notice side by
 * side. A serial number and the day itself discard answers that arrive after a newer choice. Every
 * change ends in _refresh, which redraws all fields, lists the bookings, shows either the net
 * hours or the first problem, and enables Nachtragen only when loading is done and problem() finds
 * nothing.
 */
#include "ui/panels/past_entry_dialog.h"

#include "format/display_formats.h"
#include "services/entry_check.h"
#include "ui/panels/day_picker_dialog.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/tap_field.h"
#include "ui/panels/time_picker_dialog.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "ui/widgets/tinted_box.h"
#include "util/detached_task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

// The day picker offers at most this many days before today.
constexpr int kEarliestDaysBack = 365;
const QString kLoadFailed
    = QStringLiteral("Die Buchungen dieses Tages konnten nicht geladen werden. Ohne sie lässt "
                     "sich eine Überschneidung nicht ausschließen.");

// The window width less a margin of 40 on phones or 100 otherwise, kept between 280 and 720. A
// 1000-pixel window gives 720, and a 360-pixel phone window gives 320. Without a window the width
// is 720.
int contentWidth(const QWidget *parent)
{
    const QWidget *window = parent ? parent->window() : nullptr;
    if (!window)
        return 720;
    const int margin = ScreenMetrics::isPhone(window) ? 40 : 100;
    return std::clamp(window->width() - margin, 280, 720);
}

// Both fields get equal halves of the row.
QHBoxLayout *fieldRow(QWidget *first, QWidget *second)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return row;
}

// An unset time reads "keine".
QString timeOrNone(const std::optional<std::chrono::minutes> &time)
{
    return time ? EntryCheck::formatTimeOfDay(*time) : QStringLiteral("keine");
}

} // namespace

QCoro::Task<std::optional<PastEntry>> PastEntryDialog::ask(
    QWidget *parent, QString displayName, PastEntryLookups lookups, Clock clock)
{
    auto *dialog = new PastEntryDialog(parent, displayName, std::move(lookups), clock);
    co_await dialog->run();
    // The answer stays empty unless the submit button accepted the dialog.
    co_return dialog->answer();
}

PastEntryDialog::PastEntryDialog(
    QWidget *parent, const QString &displayName, PastEntryLookups lookups, const Clock &clock)
    : OverlayDialog(parent, contentWidth(parent) + 48, true)
    , _lookups(std::move(lookups))
    , _now(clock.now())
    , _day(_now.date().addDays(-1))
    , _start(8h)
    , _end(17h)
    , _notice(std::nullopt, std::nullopt, std::nullopt)
    , _dayField(new TapField(
          QStringLiteral("Tag"), QStringLiteral("calendar-month"), QStringLiteral("pastEntryDay")))
    , _noticeBox(new TintedBox)
    , _noticeText(new QLabel)
    , _startField(new TapField(
          QStringLiteral("Beginn"), QStringLiteral("login"), QStringLiteral("pastEntryStart")))
    , _endField(new TapField(
          QStringLiteral("Ende"), QStringLiteral("logout"), QStringLiteral("pastEntryEnd")))
    , _breakStartField(new TapField(QStringLiteral("Pause von"), QStringLiteral("coffee-open"),
          QStringLiteral("pastEntryBreakStart")))
    , _breakEndField(new TapField(QStringLiteral("Pause bis"), QStringLiteral("coffee"),
          QStringLiteral("pastEntryBreakEnd")))
    , _removeBreak(PanelParts::button(QStringLiteral("Pause entfernen"),
          QStringLiteral("pastEntryRemoveBreak"), QStringLiteral("text")))
    , _bookingsLoading(new QWidget)
    , _bookings(PanelParts::mutedLine(QString(), QStringLiteral("pastEntryBookings")))
    , _result(new QLabel)
    , _problemRow(new QWidget)
    , _problemText(new QLabel)
    , _submit(PanelParts::button(QStringLiteral("Nachtragen"), QStringLiteral("pastEntrySubmit"),
          QStringLiteral("filled")))
{
    setObjectName(QStringLiteral("pastEntryDialog"));
    const TerminalPalette palette = TerminalPalette::of(parent);

    _noticeBox->setObjectName(QStringLiteral("pastEntryNotice"));
    _noticeBox->setColor(palette.warning());
    auto *noticeIcon = new QLabel;
    noticeIcon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("calendar-cross"), palette.warning(), QSize(20, 20), devicePixelRatioF()));
    _noticeText->setObjectName(QStringLiteral("pastEntryNoticeText"));
    _noticeText->setWordWrap(true);
    auto *noticeRow = new QHBoxLayout(_noticeBox);
    noticeRow->setContentsMargins(12, 8, 12, 8);
    noticeRow->addWidget(noticeIcon, 0, Qt::AlignTop);
    noticeRow->addWidget(_noticeText, 1);

    _bookingsLoading->setObjectName(QStringLiteral("pastEntryBookingsLoading"));
    auto *progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(18, 18);
    auto *loadingRow = new QHBoxLayout(_bookingsLoading);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->addWidget(progress);
    loadingRow->addWidget(
        PanelParts::mutedLine(QStringLiteral("Buchungen des Tages werden geladen …"), QString()),
        1);

    _result->setObjectName(QStringLiteral("pastEntryResult"));
    _result->setWordWrap(true);
    auto *problemIcon = new QLabel;
    problemIcon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("error-circle"), palette.danger(), QSize(20, 20), devicePixelRatioF()));
    _problemText->setObjectName(QStringLiteral("pastEntryProblem"));
    _problemText->setWordWrap(true);
    _problemText->setStyleSheet(QStringLiteral("color: %1;").arg(palette.danger().name()));
    auto *problemLine = new QHBoxLayout(_problemRow);
    problemLine->setContentsMargins(0, 0, 0, 0);
    problemLine->addWidget(problemIcon, 0, Qt::AlignTop);
    problemLine->addWidget(_problemText, 1);

    connect(_dayField, &TapField::clicked, this, [this] { DetachedTask::run(_pickDay()); });
    const QList<std::pair<TapField *, TimeField>> timeFields = { { _startField, TimeField::start },
        { _endField, TimeField::end }, { _breakStartField, TimeField::breakStart },
        { _breakEndField, TimeField::breakEnd } };
    for (const auto &[field, which] : timeFields) {
        connect(field, &TapField::clicked, this,
            [this, which] { DetachedTask::run(_pickTime(which)); });
    }
    // Clears both break times and, as any edit does, a load error; problem() then checks against
    // the bookings held.
    connect(_removeBreak, &QPushButton::clicked, this, [this] {
        _breakStart.reset();
        _breakEnd.reset();
        _loadError.clear();
        _refresh();
    });

    QPushButton *cancel = PanelParts::button(
        QStringLiteral("Abbrechen"), QStringLiteral("pastEntryCancel"), QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Tab reaches the buttons in the order they stand in.
    setTabOrder(cancel, _submit);
    connect(_submit, &QPushButton::clicked, this, [this] {
        // Checked again at click time, so nothing is accepted while loading or while a problem
        // stands.
        if (_loading || problem())
            return;
        _answer = entry();
        accept();
    });
    auto *name = PanelParts::mutedLine(displayName, QStringLiteral("pastEntryName"));
    QVBoxLayout *content = cardLayout();
    content->addWidget(
        heading(QStringLiteral("Arbeitszeit nachtragen"), QStringLiteral("pastEntryTitle")));
    content->addWidget(name);
    content->addWidget(_dayField);
    content->addWidget(_noticeBox);
    content->addLayout(fieldRow(_startField, _endField));
    content->addLayout(fieldRow(_breakStartField, _breakEndField));
    content->addWidget(_removeBreak, 0, Qt::AlignLeft);
    content->addWidget(_bookingsLoading);
    content->addWidget(_bookings);
    content->addWidget(_result);
    content->addWidget(_problemRow);
    content->addWidget(
        PanelParts::mutedLine(QStringLiteral("Die Zeit wird als Nachtrag gekennzeichnet."),
            QStringLiteral("pastEntryNote")));
    content->addSpacing(8);
    content->addLayout(PanelParts::actionRow({ cancel, _submit }));

    // The first refresh draws the defaults; _loadDay then shows the loading state and fetches
    // yesterday's data.
    _refresh();
    setFocusProxy(_dayField);
    _dayField->setFocus();
    DetachedTask::run(_loadDay());
}

PastEntry PastEntryDialog::entry() const
{
    // Dereferences start and end, which the constructor sets and no path here resets; the break
    // times may be empty.
    return { _day, *_start, *_end, _breakStart, _breakEnd };
}

std::optional<QString> PastEntryDialog::problem() const
{
    // A load error outranks every other problem. While loading, no problem is reported, but
    // _loading alone keeps submit disabled.
    if (!_loadError.isEmpty())
        return _loadError;
    if (_loading)
        return std::nullopt;
    return EntryCheck::checkPastEntry(_booked, entry(), _now);
}

QCoro::Task<void> PastEntryDialog::_loadDay()
{
    QPointer<PastEntryDialog> self(this);
    const int serial = ++_serial;
    // The day is captured before suspending, because _day may change while the lookup runs.
    const QDate day = _day;
    _loading = true;
    // The previous day's notice is cleared at once, so it never shows against the new day.
    _notice = DayNotice(std::nullopt, std::nullopt, std::nullopt);
    _refresh();
    // The notice loads in its own coroutine, so a slow or failing notice neither delays nor blocks
    // the bookings.
    DetachedTask::run(_loadNotice(day));

    QList<BookedSpan> booked;
    bool failed = false;
    try {
        booked = co_await _lookups.bookedOn(day);
    } catch (...) {
        // Any exception counts as failure. The bookings are then treated as empty, and the load
        // error blocks submitting.
        failed = true;
    }
    // Only the answer for the day chosen last counts, and only while the dialog is there.
    if (!self || serial != _serial)
        co_return;
    _booked = failed ? QList<BookedSpan>() : booked;
    _loading = false;
    if (failed)
        _loadError = kLoadFailed;
    _refresh();
}

QCoro::Task<void> PastEntryDialog::_loadNotice(QDate day)
{
    QPointer<PastEntryDialog> self(this);
    std::optional<DayNotice> notice;
    try {
        notice = co_await _lookups.dayNotice(day);
    } catch (...) {
        // A failed notice lookup is silent; the box simply stays hidden.
        co_return;
    }
    // The day, not a serial, decides whether the notice is stale, so when the same day is chosen
    // again, an earlier answer for it still counts.
    if (!self || day != _day)
        co_return;
    _notice = *notice;
    _refresh();
}

QCoro::Task<void> PastEntryDialog::_pickDay()
{
    QPointer<PastEntryDialog> self(this);
    const QDate today = _now.date();
    // The picker offers days from 365 days back up to today, with the current choice selected.
    const std::optional<QDate> day
        = co_await DayPickerDialog::ask(this, _day, today.addDays(-kEarliestDaysBack), today);
    if (!self || !isVisible() || !day)
        co_return;
    _day = *day;
    // Clearing the error before the new load lets a day change recover from an earlier failed
    // load.
    _loadError.clear();
    DetachedTask::run(_loadDay());
}

QCoro::Task<void> PastEntryDialog::_pickTime(TimeField field)
{
    static const QStringList helpTexts
        = { QStringLiteral("Beginn der Arbeitszeit"), QStringLiteral("Ende der Arbeitszeit"),
              QStringLiteral("Beginn der Pause"), QStringLiteral("Ende der Pause") };
    QPointer<PastEntryDialog> self(this);
    // An unset field opens the picker at 12:00.
    const minutes initial = _time(field).value_or(12h);
    const std::optional<QTime> time = co_await TimePickerDialog::ask(this, helpTexts.at(int(field)),
        QTime::fromMSecsSinceStartOfDay(int(initial.count() * 60000)));
    if (!self || !isVisible() || !time)
        co_return;
    // Seconds from the picker are dropped, so 17:45 becomes 1065 minutes.
    _time(field) = minutes(time->hour() * 60 + time->minute());
    _loadError.clear();
    _refresh();
}

// Returns a reference, so callers read and write the chosen time through one function. The enum's
// index also selects helpTexts, in the order start, end, break start, break end.
std::optional<PastEntryDialog::minutes> &PastEntryDialog::_time(TimeField field)
{
    switch (field) {
    case TimeField::start:
        return _start;
    case TimeField::end:
        return _end;
    case TimeField::breakStart:
        return _breakStart;
    case TimeField::breakEnd:
        break;
    }
    return _breakEnd;
}

QString PastEntryDialog::_dayLabel() const
{
    const QString date = _day.toString(QStringLiteral("dd.MM.yyyy"));
    // Counts the days from the chosen day to today: 0, 1 and 2 get a word before the date, and
    // older days show the date alone.
    switch (_day.daysTo(_now.date())) {
    case 0:
        return QStringLiteral("heute, %1").arg(date);
    case 1:
        return QStringLiteral("gestern, %1").arg(date);
    case 2:
        return QStringLiteral("vorgestern, %1").arg(date);
    default:
        return date;
    }
}

void PastEntryDialog::_refresh()
{
    _dayField->setValue(_dayLabel());
    const std::optional<QString> note = _notice.forDate(_day);
    _noticeText->setText(note.value_or(QString()));
    _noticeBox->setVisible(note.has_value());

    _startField->setValue(timeOrNone(_start));
    _endField->setValue(timeOrNone(_end));
    _breakStartField->setValue(timeOrNone(_breakStart));
    _breakEndField->setValue(timeOrNone(_breakEnd));
    // The remove button appears once either break time is set.
    _removeBreak->setVisible(_breakStart || _breakEnd);

    _bookingsLoading->setVisible(_loading);
    _bookings->setVisible(!_loading);
    // The booking text is set even while loading, but it stays hidden until loading ends.
    if (_booked.isEmpty()) {
        _bookings->setText(QStringLiteral("An diesem Tag ist noch nichts gebucht."));
    } else {
        QStringList lines{ QStringLiteral("Bereits gebucht:") };
        for (const BookedSpan &span : std::as_const(_booked)) {
            lines << QStringLiteral("  %1 – %2")
                         .arg(EntryCheck::formatTimeOfDay(span.from),
                             span.till ? EntryCheck::formatTimeOfDay(*span.till)
                                       : QStringLiteral("offen"));
        }
        _bookings->setText(lines.join(QLatin1Char('\n')));
    }

    const std::optional<QString> problem = this->problem();
    const PastEntry current = entry();
    const minutes gross = current.end - current.start;
    // The break counts only when both of its ends are set. From 08:00 to 17:00 with a break from
    // 12:00 to 12:30, gross is 540 minutes and net is 510, and the note names the gross. With one
    // break end missing, net equals gross and no note appears.
    const minutes net = current.breakStart && current.breakEnd
        ? gross - (*current.breakEnd - *current.breakStart)
        : gross;
    const QString pause = net == gross
        ? QString()
        : QStringLiteral(" (%1 abzüglich Pause)").arg(EntryCheck::formatSpan(gross));
    _result->setText(
        QStringLiteral("Ergibt %1 Arbeitszeit%2.").arg(EntryCheck::formatSpan(net), pause));
    // The result line and the problem line replace each other; only one of them is visible.
    _result->setVisible(!problem);
    _problemText->setText(problem.value_or(QString()));
    _problemRow->setVisible(problem.has_value());
    _submit->setEnabled(!_loading && !problem);
}
