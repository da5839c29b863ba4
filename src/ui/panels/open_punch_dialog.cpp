/*
 * Asks for the missing end of an open pair and yields it as a date-time. The dialog proposes a
 * time from the pair's start and lets a time picker replace it. It shows a hint when the chosen
 * time rolls over to the next day. On submit it checks that a day exists and that the span stays
 * within longestSpan before accepting. chosenEnd alone turns the picked time into an end, and both
 * the rollover hint and the submit check use it.
 */
#include "ui/panels/open_punch_dialog.h"

#include "format/display_formats.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/time_picker_dialog.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Proposes the start plus 30 minutes for a break or plus 8 hours for work, so a work start at
// 22:15 gives 06:15. Without a start it proposes 17:00. Seconds are dropped.
QTime initialTime(const WorktimestampPair &pair)
{
    if (!pair.fromTime())
        return { 17, 0 };
    const int minutes = pair.stampMode() == StampMode::breakTime ? 30 : 8 * 60;
    const QTime from = pair.fromTime()->time().addSecs(minutes * 60);
    return { from.hour(), from.minute() };
}

// Without a day, the intro only says the end is missing; a missing start shows as "?".
QString intro(const WorktimestampPair &pair, bool isBreak)
{
    if (!pair.itemDate())
        return QStringLiteral("Zu dieser Buchung fehlt das Ende.");
    const QString from = pair.fromTime() ? formatTime(*pair.fromTime()) : QStringLiteral("?");
    const QString text = isBreak
        ? QStringLiteral("Am %1 haben Sie um %2 Uhr eine Pause begonnen, aber nicht beendet.")
        : QStringLiteral("Am %1 haben Sie um %2 Uhr eingestempelt, aber nicht ausgestempelt.");
    return text.arg(formatWeekday(*pair.itemDate()), from);
}

} // namespace

QCoro::Task<std::optional<QDateTime>> OpenPunchDialog::ask(QWidget *parent, WorktimestampPair pair)
{
    auto *dialog = new OpenPunchDialog(parent, std::move(pair));
    co_await dialog->run();
    // The answer stays empty unless _submit accepted the dialog.
    co_return dialog->answer();
}

OpenPunchDialog::OpenPunchDialog(QWidget *parent, WorktimestampPair pair)
    : OverlayDialog(parent, maximumWidth, true)
    , _pair(std::move(pair))
    , _picked(initialTime(_pair))
    , _timeButton(PanelParts::button(QString(), QStringLiteral("openPunchTime")))
    , _error(errorLine(QStringLiteral("openPunchError"), parent))
    , _nextDay(
          new QLabel(QStringLiteral("Das liegt nach Mitternacht — die Buchung endet am Folgetag.")))
{
    setObjectName(QStringLiteral("openPunchDialog"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const bool isBreak = _isBreak();

    auto *text = new QLabel(intro(_pair, isBreak));
    text->setObjectName(QStringLiteral("openPunchText"));
    text->setWordWrap(true);

    _timeButton->setIcon(TerminalIcon::icon(QStringLiteral("clock"), palette.interactive()));
    _timeButton->setIconSize(QSize(28, 28));
    _timeButton->setMinimumHeight(64);
    _timeButton->setAccessibleName(QStringLiteral("Uhrzeit"));
    QFont big = _timeButton->font();
    big.setPixelSize(28);
    big.setWeight(QFont::DemiBold);
    _timeButton->setFont(big);
    // The picker runs as a detached coroutine, so the click handler returns at once.
    connect(_timeButton, &QPushButton::clicked, this, [this] { DetachedTask::run(_pickTime()); });

    _error->hide();
    _nextDay->setObjectName(QStringLiteral("openPunchNextDay"));
    _nextDay->setWordWrap(true);
    _nextDay->setStyleSheet(QStringLiteral("color: %1;").arg(palette.interactive().name()));

    QPushButton *later = PanelParts::button(
        QStringLiteral("Später"), QStringLiteral("openPunchLater"), QStringLiteral("text"));
    QPushButton *submit = PanelParts::button(
        QStringLiteral("Nachtragen"), QStringLiteral("openPunchSubmit"), QStringLiteral("filled"));
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit, &QPushButton::clicked, this, &OpenPunchDialog::_submit);

    QVBoxLayout *content = cardLayout();
    content->addWidget(heading(isBreak ? QStringLiteral("Pausenende nachtragen")
                                       : QStringLiteral("Ausstempeln nachtragen"),
        QStringLiteral("openPunchTitle")));
    content->addWidget(text);
    content->addWidget(PanelParts::mutedLine(_question(), QStringLiteral("openPunchQuestion")));
    content->addWidget(_timeButton);
    content->addWidget(_error);
    content->addWidget(_nextDay);
    content->addWidget(
        PanelParts::mutedLine(QStringLiteral("Die Zeit wird als Nachtrag gekennzeichnet."),
            QStringLiteral("openPunchNote")));
    content->addSpacing(8);
    content->addLayout(PanelParts::actionRow({ later, submit }));

    // Fills the button text and the rollover hint from the time proposed in the initialiser list.
    _showPicked();
    setFocusProxy(_timeButton);
    _timeButton->setFocus();
}

void OpenPunchDialog::setPickedTime(QTime time)
{
    // Only hours and minutes are kept from the picked time.
    _picked = QTime(time.hour(), time.minute());
    // A newly picked time removes any earlier refusal.
    _error->clear();
    _error->hide();
    _showPicked();
}

std::optional<QDateTime> OpenPunchDialog::chosenEnd() const
{
    if (!_pair.itemDate())
        return std::nullopt;
    const QDateTime &day = *_pair.itemDate();
    // Set field by field, so that the end keeps the time representation of the pair's day.
    QDateTime end = day;
    end.setTime(_picked);
    // An end not after the start is moved to the next day. A start at 22:00 with a pick of 06:00
    // gives 06:00 on the next day, and picking exactly the start time also moves a full day on.
    if (_pair.fromTime() && end <= *_pair.fromTime())
        end.setDate(day.date().addDays(1));
    return end;
}

bool OpenPunchDialog::_isBreak() const
{
    return _pair.stampMode() == StampMode::breakTime;
}

QString OpenPunchDialog::_question() const
{
    return _isBreak() ? QStringLiteral("Wann war die Pause zu Ende?")
                      : QStringLiteral("Wann sind Sie gegangen?");
}

void OpenPunchDialog::_submit()
{
    const std::optional<QDateTime> end = chosenEnd();
    QString problem;
    if (!end)
        problem = QStringLiteral("Zu dieser Buchung fehlt das Datum.");
    else if (_pair.fromTime()
        && _pair.fromTime()->secsTo(*end) > std::chrono::seconds(longestSpan).count())
        problem
            = QStringLiteral("Das wären mehr als 20 Stunden am Stück. Bitte die Uhrzeit prüfen.");
    if (!problem.isEmpty()) {
        _error->setText(problem);
        _error->show();
        return;
    }
    // The answer is stored before accept, so ask can read it once run completes.
    _answer = end;
    accept();
}

QCoro::Task<void> OpenPunchDialog::_pickTime()
{
    QPointer<OpenPunchDialog> self(this);
    const std::optional<QTime> time = co_await TimePickerDialog::ask(this, _question(), _picked);
    // The dialog may have been deleted or closed while the picker was open. A cancelled picker
    // leaves the time unchanged.
    if (!self || !isVisible() || !time)
        co_return;
    setPickedTime(*time);
}

void OpenPunchDialog::_showPicked()
{
    _timeButton->setText(QStringLiteral("%1 Uhr").arg(_picked.toString(QStringLiteral("HH:mm"))));
    const std::optional<QDateTime> end = chosenEnd();
    // The hint shows when the day of month of the end differs from that of the pair's day.
    _nextDay->setVisible(
        end && _pair.itemDate() && end->date().day() != _pair.itemDate()->date().day());
}
