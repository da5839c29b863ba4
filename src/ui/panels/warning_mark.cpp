#include "ui/panels/warning_mark.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

WarningMark::WarningMark(const std::optional<WorktimeTotal> &total, bool narrow, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("warningMark"));
    const int size = narrow ? 14 : 18;
    setFixedWidth(size);
    if (!total || !total->hasWarnings())
        return;
    const TerminalPalette palette = TerminalPalette::of(parent);
    _critical = total->hasCriticalWarning();
    setPixmap(TerminalIcon::pixmap(
        _critical ? QStringLiteral("error-circle") : QStringLiteral("info-circle"),
        _critical ? palette.warning() : palette.textMuted(), QSize(size, size)));
    setToolTip(total->warningLabels().join(QLatin1Char('\n')));
}
