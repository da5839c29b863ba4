/*
 * Builds one day of the week table as a row of fixed-width columns, so the rows line up under each
 * other. Columns::of gives the widths for the narrow and the wide layout, and a width of zero
 * drops the break or due column. The constructor colours a side bar by what the day holds. It
 * lists one EntryLine per stamp pair, or a reason text when there are none, and ends with the hour
 * cells, which PanelParts::hoursCell fills depending on whether the day has a total.
 */
#include "ui/panels/day_row.h"

#include "format/display_formats.h"
#include "services/day_reason.h"
#include "ui/panels/entry_line.h"
#include "ui/panels/panel_parts.h"
#include "ui/panels/warning_mark.h"
#include "ui/theme/terminal_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// One German locale shared by every row for the weekday names.
const QLocale kDayRowLocale(QLocale::German, QLocale::Germany);

} // namespace

DayRow::Columns DayRow::Columns::of(bool narrow)
{
    // Narrow layout: day 78, times 118, no break column, actual 48, no due column, balance 48. The
    // wide layout gives 86 to each hour column.
    if (narrow)
        return { 78, 118, 0, 48, 0, 48 };
    return { 170, 260, 86, 86, 86, 86 };
}

DayRow::DayRow(const Day &day, QDate today, const QMap<QString, QString> &workplaceNames,
    bool narrow, QWidget *parent)
    : PanelRow(parent)
{
    // The ISO date goes into the object name, so rows of different weeks and months never share a
    // name.
    setObjectName(QStringLiteral("dayRow%1").arg(day.date.toString(Qt::ISODate)));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const Columns columns = Columns::of(narrow);
    const bool isToday = day.date == today;
    const bool weekend = day.date.dayOfWeek() >= 6;
    const bool holiday = day.detail && !day.detail->holidayName().isEmpty();
    const DayReason reason = DayReason::of(day.detail, day.total);
    setBottomLine(palette.outline());
    if (isToday)
        setFill(palette.surfaceHigh());
    // Bar priority: stamp pairs win with success, then an absence with warning, then a holiday
    // muted; a day with none of these gets no bar.
    if (!day.pairs.isEmpty())
        setBar(palette.success());
    else if (reason.isAbsence())
        setBar(palette.warning());
    else if (holiday)
        setBar(palette.textMuted());

    auto *row = new QHBoxLayout(this);
    const int spacing = narrow ? 8 : 12;
    row->setContentsMargins(10, spacing, 4, spacing);
    row->setSpacing(6);

    const QColor dayColour = isToday ? palette.interactive()
                                     : (weekend || holiday ? palette.textMuted() : palette.text());
    const QString weekday = kDayRowLocale.dayName(day.date.dayOfWeek());
    const QString dayText = narrow
        ? QStringLiteral("%1 %2.%3.").arg(weekday.left(2)).arg(day.date.day()).arg(day.date.month())
        : weekday + QLatin1Char('\n') + formatDate(day.date);
    QLabel *dayCell
        = PanelParts::label(dayText, dayColour, 0, isToday ? QFont::Bold : QFont::Normal, this);
    dayCell->setObjectName(QStringLiteral("dayLabel"));
    // The label is narrower than its column, e.g. 170 - 18 = 152 pixels wide, or 78 - 14 = 64 in
    // the narrow layout.
    dayCell->setFixedWidth(columns.day - (narrow ? 14 : 18));
    row->addWidget(dayCell);
    row->addWidget(new WarningMark(day.total, narrow, this));

    auto *times = new QWidget(this);
    times->setFixedWidth(columns.times);
    auto *timesColumn = new QVBoxLayout(times);
    timesColumn->setContentsMargins(0, 0, 0, 0);
    timesColumn->setSpacing(2);
    if (!day.pairs.isEmpty()) {
        for (const WorktimestampPair &pair : day.pairs)
            timesColumn->addWidget(new EntryLine(pair, workplaceNames, narrow, times));
    } else {
        // A day without pairs shows its reason, or a dash when there is none; noteworthy reasons
        // are drawn in the warning colour and demi-bold.
        const QString text = reason.text().isEmpty() ? QStringLiteral("–") : reason.text();
        QLabel *empty = PanelParts::label(text,
            reason.isNoteworthy() ? palette.warning() : palette.textMuted(), 0,
            reason.isNoteworthy() ? QFont::DemiBold : QFont::Normal, times);
        empty->setObjectName(QStringLiteral("reasonLabel"));
        empty->setWordWrap(true);
        timesColumn->addWidget(empty);
    }
    row->addWidget(times);
    // The stretch pushes the hour cells to the right edge.
    row->addStretch(1);

    const std::optional<WorktimeTotal> &total = day.total;
    if (columns.breakHours > 0)
        row->addWidget(PanelParts::numberCell(
            PanelParts::hoursCell(total, total ? total->breakHours() : 0), palette.text(),
            QFont::Normal, columns.breakHours, QStringLiteral("breakCell"), this));
    auto *actual = new QWidget(this);
    // Manual entries widen the actual column by 40 pixels to make room for the "(N)" mark, e.g. 86
    // becomes 126 in the wide layout.
    actual->setFixedWidth(columns.actual + (total && total->hasManualEntries() ? 40 : 0));
    auto *actualRow = new QHBoxLayout(actual);
    actualRow->setContentsMargins(0, 0, 0, 0);
    actualRow->setSpacing(2);
    actualRow->addStretch(1);
    if (total && total->hasManualEntries()) {
        QLabel *manual
            = PanelParts::label(QStringLiteral("(N)"), palette.warning(), 0, QFont::Bold, actual);
        manual->setObjectName(QStringLiteral("manualMark"));
        manual->setToolTip(QStringLiteral("Nachtrag — manuell erfasste Zeit"));
        actualRow->addWidget(manual);
    }
    QLabel *actualValue
        = PanelParts::label(PanelParts::hoursCell(total, total ? total->actualHours() : 0),
            palette.text(), 0, QFont::Bold, actual);
    actualValue->setObjectName(QStringLiteral("actualCell"));
    actualRow->addWidget(actualValue);
    row->addWidget(actual);
    if (columns.due > 0)
        row->addWidget(
            PanelParts::numberCell(PanelParts::hoursCell(total, total ? total->targetHours() : 0),
                palette.text(), QFont::Normal, columns.due, QStringLiteral("dueCell"), this));
    // Without a total the text cell gets 0 only as a placeholder for hoursCell, while the colour
    // gets none.
    const std::optional<double> balance
        = total ? std::optional<double>(total->overtimeHours()) : std::nullopt;
    row->addWidget(PanelParts::numberCell(PanelParts::hoursCell(total, balance.value_or(0)),
        PanelParts::balanceColour(this, balance), QFont::DemiBold, columns.balance,
        QStringLiteral("balanceCell"), this));
}
