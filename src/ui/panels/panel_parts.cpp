#include "ui/panels/panel_parts.h"

#include "format/display_formats.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace PanelParts {

QToolButton *arrowButton(const QString &icon, const QString &tooltip, const QString &objectName,
    int iconSize, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(TerminalIcon::icon(icon, TerminalPalette::of(parent).text()));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setMinimumSize(touchSize, touchSize);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    return button;
}

QLabel *label(
    const QString &text, const QColor &colour, int pointSize, QFont::Weight weight, QWidget *parent)
{
    auto *line = new QLabel(text, parent);
    QFont font = line->font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(weight);
    line->setFont(font);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    line->setProperty("textColour", colour);
    return line;
}

QLabel *numberCell(const QString &text, const QColor &colour, QFont::Weight weight, int width,
    const QString &objectName, QWidget *parent)
{
    QLabel *cell = label(text, colour, 0, weight, parent);
    cell->setObjectName(objectName);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setFixedWidth(width);
    return cell;
}

QString hoursCell(const std::optional<WorktimeTotal> &total, double hours)
{
    if (!total)
        return {};
    if (hours == 0)
        return QStringLiteral("–");
    return formatHours(hours);
}

QColor balanceColour(const QWidget *context, std::optional<double> hours)
{
    const TerminalPalette palette = TerminalPalette::of(context);
    if (!hours || *hours == 0)
        return palette.textMuted();
    return *hours > 0 ? palette.success() : palette.danger();
}

QWidget *busyIndicator(QWidget *parent)
{
    auto *indicator = new QProgressBar(parent);
    indicator->setObjectName(QStringLiteral("busyIndicator"));
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedHeight(6);
    return indicator;
}

} // namespace PanelParts
