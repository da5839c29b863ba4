/*
 * Shows a day's warning icon at 14 or 18 pixels, refreshed through setTotal, which the constructor
 * also calls.
 */
#include "ui/panels/warning_mark.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

WarningMark::WarningMark(const std::optional<WorktimeTotal> &total, bool narrow, QWidget *parent)
    : QLabel(parent)
    , _size(narrow ? 14 : 18)
{
    setObjectName(QStringLiteral("warningMark"));
    setFixedWidth(_size);
    setTotal(total);
}

void WarningMark::setTotal(const std::optional<WorktimeTotal> &total)
{
    // Without a total or without warnings, the label is left blank with no tooltip and is not
    // critical.
    if (!total || !total->hasWarnings()) {
        _critical = false;
        clear();
        setToolTip(QString());
        return;
    }
    const TerminalPalette palette = TerminalPalette::of(this);
    _critical = total->hasCriticalWarning();
    setPixmap(TerminalIcon::pixmap(
        _critical ? QStringLiteral("error-circle") : QStringLiteral("info-circle"),
        _critical ? palette.warning() : palette.textMuted(), QSize(_size, _size)));
    setToolTip(total->warningLabels().join(QLatin1Char('\n')));
}
