/*
 * Draws one month of the month list as a flat, checkable button that remembers the first day it
 * stands for. The month currently shown is checked, bold and drawn in the interactive colour with
 * a check icon; every other month uses the text colour and a calendar icon.
 */
#include "ui/panels/month_entry.h"

#include "format/month_name.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

MonthEntry::MonthEntry(QDate month, bool current, QWidget *parent)
    : QPushButton(parent)
    , _month(month)
{
    // The object name carries the month as yyyyMM, so March 2024 becomes monthEntry202403 and
    // every entry of the list has its own name.
    setObjectName(QStringLiteral("monthEntry%1").arg(month.toString(QStringLiteral("yyyyMM"))));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const QColor colour = current ? palette.interactive() : palette.text();
    setText(QStringLiteral("%1 %2").arg(monthName(month.month())).arg(month.year()));
    setIcon(TerminalIcon::icon(
        current ? QStringLiteral("check-circle") : QStringLiteral("calendar-month"), colour));
    setCheckable(true);
    setChecked(current);
    // With autoDefault off the button does not turn into the default button of a dialog it sits
    // in.
    setAutoDefault(false);
    setFlat(true);
    setMinimumHeight(PanelParts::touchSize);
    QFont font = this->font();
    font.setBold(current);
    setFont(font);
    // The style sheet keeps the text left-aligned and gives it the same colour as the icon.
    setStyleSheet(QStringLiteral("text-align: left; color: %1;").arg(colour.name()));
}
