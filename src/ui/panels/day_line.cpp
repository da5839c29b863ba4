/*
 * Draws one day of the month panel as a row of cells that can be refilled. The constructor builds
 * the fixed parts: the day label, a warning mark, the reason text and the number cells. It then
 * hands the data to setFacts, which callers also use later to update the same row with a newer
 * total or detail without rebuilding it. The due column exists only on wide screens, so _due stays
 * null on phones and setFacts checks it first.
 */
#include "ui/panels/day_line.h"

#include "format/display_formats.h"
#include "services/day_reason.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/warning_mark.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/ink_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

QString DayLine::balanceText(QDate day, QDate today, const std::optional<WorktimeTotal> &total)
{
    // Without a total, a future day stays blank while today and past days show a dash; e.g. with
    // today the 10th, the 11th is blank and the 9th shows "–".
    if (!total)
        return day > today ? QString() : QStringLiteral("–");
    return formatHours(total->overtimeHours());
}

DayLine::DayLine(QDate day, QDate today, const std::optional<WorktimeTotal> &total,
    const std::optional<DayDetail> &detail, QWidget *parent)
    : PanelRow(parent)
    , _day(day)
    , _today(today)
{
    // The day of the month goes into the object name, e.g. "dayLine7", so each line of one month
    // has its own name.
    setObjectName(QStringLiteral("dayLine%1").arg(day.day()));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const bool phone = ScreenMetrics::isPhone(parent);
    const bool isToday = day == today;
    setBottomLine(palette.outline());
    if (isToday)
        setFill(palette.surfaceHigh());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 4, 6);
    row->setSpacing(6);
    const QString weekday = QLocale(QLocale::German, QLocale::Germany).dayName(day.dayOfWeek());
    // Phones show two weekday letters and an unpadded day and month, e.g. "Mo 3.6."; wider screens
    // show the two letters and the formatted date.
    const QString dayText = phone
        ? QStringLiteral("%1 %2.%3.").arg(weekday.left(2)).arg(day.day()).arg(day.month())
        : QStringLiteral("%1  %2").arg(weekday.left(2), formatDate(day));
    // Today is highlighted; Saturday and Sunday (dayOfWeek 6 and 7) are muted.
    const QColor dayColour = isToday
        ? palette.interactive()
        : (day.dayOfWeek() >= 6 ? palette.textMuted() : palette.text());
    QLabel *dayCell
        = PanelParts::label(dayText, dayColour, 0, isToday ? QFont::Bold : QFont::Normal, this);
    dayCell->setObjectName(QStringLiteral("dayLabel"));
    dayCell->setFixedWidth(phone ? 96 : 150);
    row->addWidget(dayCell);
    // Created without a total; setFacts gives it the real one at the end of the constructor.
    _warning = new WarningMark(std::nullopt, phone, this);
    row->addWidget(_warning);

    _reason = PanelParts::label(QString(), palette.textMuted(), 0, QFont::Normal, this);
    _reason->setObjectName(QStringLiteral("reasonLabel"));
    row->addWidget(_reason, 1);

    const int width = phone ? 58 : 82;
    _actual = PanelParts::numberCell(
        QString(), palette.text(), QFont::Bold, width, QStringLiteral("actualCell"), this);
    row->addWidget(_actual);
    if (!phone) {
        _due = PanelParts::numberCell(
            QString(), palette.text(), QFont::Normal, width, QStringLiteral("dueCell"), this);
        row->addWidget(_due);
    }
    _balance = PanelParts::numberCell(QString(), palette.textMuted(), QFont::DemiBold, width,
        QStringLiteral("balanceCell"), this);
    row->addWidget(_balance);
    setFacts(total, detail);
}

void DayLine::setFacts(
    const std::optional<WorktimeTotal> &total, const std::optional<DayDetail> &detail)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    _warning->setTotal(total);
    const DayReason reason = DayReason::of(detail, total);
    _reason->setText(reason.text());
    _reason->setInk(reason.isNoteworthy() ? palette.warning() : palette.textMuted());
    _actual->setText(PanelParts::hoursCell(total, total ? total->actualHours() : 0));
    if (_due)
        _due->setText(PanelParts::hoursCell(total, total ? total->targetHours() : 0));
    // Without a total the colour gets none instead of 0, so balanceColour can tell a missing
    // figure from a zero balance.
    const std::optional<double> balance
        = total ? std::optional<double>(total->overtimeHours()) : std::nullopt;
    _balance->setText(balanceText(_day, _today, total));
    _balance->setInk(PanelParts::balanceColour(this, balance));
}
