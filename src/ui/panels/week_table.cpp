/*
 * Builds one week's table in a single pass from a WeekContent: a strip of week sums, a header row,
 * then seven DayRows in a drag-scrollable area, followed by the recalculate button and notes. Each
 * day's row and data are kept in maps keyed by date, so setDetails can replace only the rows whose
 * details changed and revealDay can find a row to scroll to. Pairs and totals are never changed in
 * place; WeekPanel builds a new table for them.
 */
#include "ui/panels/week_table.h"

#include "format/display_formats.h"
#include "services/hour_sums.h"
#include "ui/panels/day_row.h"
#include "ui/panels/entry_line.h"
#include "ui/panels/figure_strip.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/divider_line.h"
#include "ui/widgets/terminal_icon.h"
#include "ui/widgets/terminal_panel_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString sumText(double hours)
{
    return QStringLiteral("%1 Std.").arg(formatHours(hours));
}

QWidget *headerRow(bool narrow, QWidget *parent)
{
    const TerminalPalette palette = TerminalPalette::of(parent);
    // Header widths come from the same Columns as the rows, so the cells line up; a column with
    // width 0 is left out.
    const DayRow::Columns columns = DayRow::Columns::of(narrow);
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("weekHeaderRow"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 4, 4, 4);
    row->setSpacing(6);
    const int size = narrow ? 12 : 18;
    const auto add = [&](const QString &text, int width, bool number) {
        QLabel *cell = PanelParts::label(text, palette.textMuted(), size, QFont::DemiBold, header);
        cell->setFixedWidth(width);
        if (number)
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(cell);
    };
    add(QStringLiteral("Tag"), columns.day, false);
    add(narrow ? QStringLiteral("Zeiten") : QStringLiteral("Kommt – Geht"), columns.times, false);
    row->addStretch(1);
    if (columns.breakHours > 0)
        add(QStringLiteral("Pause"), columns.breakHours, true);
    add(QStringLiteral("Ist"), columns.actual, true);
    if (columns.due > 0)
        add(QStringLiteral("Soll"), columns.due, true);
    add(QStringLiteral("Saldo"), columns.balance, true);
    return header;
}

} // namespace

WeekTable::WeekTable(const WeekContent &content, QDate today,
    const QMap<QString, QString> &workplaceNames, bool narrow, bool recalculating, QWidget *parent)
    : QWidget(parent)
    , _today(today)
    , _workplaceNames(workplaceNames)
    , _narrow(narrow)
    , _scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("weekTable"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const HourSums sums = HourSums::of(content.totals);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *strip = new FigureStrip(this);
    std::optional<QColor> balance;
    // The balance uses the success colour when positive and the danger colour when negative, and
    // has no colour at exactly zero.
    if (sums.overtime() != 0)
        balance = sums.overtime() > 0 ? palette.success() : palette.danger();
    strip->setFigures({ { QStringLiteral("Ist"), sumText(sums.actual()), std::nullopt },
        { QStringLiteral("Soll"), sumText(sums.target()), std::nullopt },
        { QStringLiteral("Saldo"), sumText(sums.overtime()), balance } });
    column->addWidget(strip);
    column->addWidget(headerRow(narrow, this));
    column->addWidget(new DividerLine(this));

    // Built where it is shown: moved there afterwards, every row would be styled again.
    auto *body = new QWidget(_scroll->viewport());
    auto *rows = new QVBoxLayout(body);
    _rowLayout = rows;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    bool running = false;
    // For each of the seven days, every pair is scanned; a pair without an item date belongs to no
    // day.
    for (int offset = 0; offset < 7; ++offset) {
        DayRow::Day day{ content.monday.addDays(offset), {}, std::nullopt, std::nullopt };
        for (const WorktimestampPair &pair : content.pairs) {
            if (pair.itemDate() && pair.itemDate()->date() == day.date) {
                day.pairs.append(pair);
                // One running pair anywhere in the week is enough to show the note below.
                running = running || EntryLine::isRunning(pair);
            }
        }
        if (const auto total = content.totals.find(day.date); total != content.totals.end())
            day.total = *total;
        if (const auto detail = content.details.find(day.date); detail != content.details.end())
            day.detail = *detail;
        auto *dayRow = new DayRow(day, today, workplaceNames, narrow, body);
        rows->addWidget(dayRow);
        // _rows and _days are keyed by date, which lets setDetails rebuild a single day.
        _rows.insert(day.date, dayRow);
        _days.insert(day.date, std::move(day));
    }

    _recalculate = new QPushButton(body);
    _recalculate->setObjectName(QStringLiteral("recalculateButton"));
    _recalculate->setProperty("variant", QStringLiteral("text"));
    _recalculate->setAutoDefault(false);
    _recalculate->setMinimumHeight(PanelParts::touchSize);
    _recalculate->setIcon(TerminalIcon::icon(QStringLiteral("calculator"), palette.interactive()));
    connect(_recalculate, &QPushButton::clicked, this, &WeekTable::recalculateRequested);
    _recalculating = PanelParts::busyIndicator(body);
    _recalculating->setFixedWidth(24);
    auto *action = new QHBoxLayout;
    action->addStretch(1);
    action->addWidget(_recalculating);
    action->addWidget(_recalculate);
    // Sets the button text and the indicator's visibility to match the panel's state when the
    // table is built.
    setRecalculating(recalculating);
    rows->addSpacing(8);
    rows->addLayout(action);

    // The manual-entry legend appears only if some total of the week has manual entries.
    const bool manual = std::any_of(content.totals.begin(), content.totals.end(),
        [](const WorktimeTotal &total) { return total.hasManualEntries(); });
    if (running) {
        QLabel *note = PanelParts::label(
            QStringLiteral("Die laufende Buchung ist in den Tagessummen noch nicht enthalten."),
            palette.textMuted(), 0, QFont::Normal, body);
        note->setObjectName(QStringLiteral("runningNote"));
        note->setWordWrap(true);
        rows->addWidget(note);
    }
    if (manual) {
        QLabel *note = PanelParts::label(QStringLiteral("(N) = Nachtrag, manuell erfasste Zeit"),
            palette.textMuted(), 0, QFont::Normal, body);
        note->setObjectName(QStringLiteral("manualNote"));
        rows->addWidget(note);
    }
    // The stretch keeps the rows at the top when they are shorter than the viewport.
    rows->addStretch(1);

    _scroll->setObjectName(QStringLiteral("weekScrollArea"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // With widgetResizable, the body follows the viewport's width, so no horizontal scrolling is
    // needed.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(body);
    TerminalPanelFrame::enableDragScrolling(_scroll->viewport());
    column->addWidget(_scroll, 1);
}

void WeekTable::setDetails(const QMap<QDate, DayDetail> &details)
{
    for (auto day = _days.begin(); day != _days.end(); ++day) {
        const auto found = details.find(day.key());
        // A day missing from details ends up with no detail, so a detail that is no longer sent
        // also rebuilds its row.
        std::optional<DayDetail> detail;
        if (found != details.end())
            detail = *found;
        // Unchanged days keep their row, so an answer does not rebuild all seven.
        if (detail == day->detail)
            continue;
        day->detail = std::move(detail);
        QWidget *old = _rows.value(day.key());
        auto *row = new DayRow(*day, _today, _workplaceNames, _narrow, old->parentWidget());
        // replaceWidget returns the layout item that held the old row; that item is deleted here,
        // and the old widget separately below.
        delete _rowLayout->replaceWidget(old, row);
        // Nothing of a day row handles a tap, so none can be under way while it goes.
        delete old;
        _rows.insert(day.key(), row);
    }
}

void WeekTable::revealDay(QDate day)
{
    QWidget *row = _rows.value(day);
    // A date outside the week has no row and is ignored.
    if (!row)
        return;
    const int visible = _scroll->viewport()->height();
    // Puts the row's top about 35% down the viewport. With a 400-pixel viewport and a row at y
    // 500, the bar goes to 360. Rows near the top give a negative target, which is clamped to 0.
    const int target = row->y() - visible * 35 / 100;
    _scroll->verticalScrollBar()->setValue(std::max(0, target));
}

void WeekTable::setRecalculating(bool recalculating)
{
    _recalculate->setText(recalculating ? QStringLiteral("Wird neu berechnet …")
                                        : QStringLiteral("Tagessummen neu berechnen"));
    _recalculate->setEnabled(!recalculating);
    _recalculating->setVisible(recalculating);
}

int WeekTable::scrollPosition() const
{
    // WeekPanel reads this before a rebuild and restores it on the new table once its rows are
    // laid out.
    return _scroll->verticalScrollBar()->value();
}

void WeekTable::setScrollPosition(int position)
{
    _scroll->verticalScrollBar()->setValue(position);
}
