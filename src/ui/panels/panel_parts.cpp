/*
 * Factory functions for the touch-sized controls and small display pieces that dialogs and the
 * week and month panels share. Push and icon buttons get at least 48 pixels and Enter handling;
 * arrow buttons get at least touchSize on each side. Labels, number cells and hour texts format
 * figures alike, and balanceColour applies one colour rule to balances. Widgets created without a
 * parent belong to whatever layout or widget the caller adds them to.
 */
#include "ui/panels/panel_parts.h"

#include "format/display_formats.h"
#include "ui/panels/enter_clicks.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/ink_label.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>

namespace {

/// Buttons of the dialogs stand a little higher than the smallest a finger hits.
constexpr int kButtonSize = 48;

} // namespace

QPushButton *PanelParts::button(
    const QString &text, const QString &objectName, const QString &variant)
{
    // OverlayDialog supplies the styling for the variant; the height and Enter handling are added
    // on top.
    QPushButton *button = OverlayDialog::actionButton(text, objectName, variant);
    button->setMinimumHeight(kButtonSize);
    // Lets Enter press the button as Space does.
    EnterClicks::install(button);
    return button;
}

QToolButton *PanelParts::iconButton(
    const QString &objectName, const QString &iconName, const QColor &color, const QString &toolTip)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(TerminalIcon::icon(iconName, color));
    button->setIconSize(QSize(24, 24));
    button->setMinimumSize(kButtonSize, kButtonSize);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    // StrongFocus lets both Tab and a click give the button focus.
    button->setFocusPolicy(Qt::StrongFocus);
    EnterClicks::install(button);
    return button;
}

QLabel *PanelParts::mutedLine(const QString &text, const QString &objectName)
{
    auto *line = new QLabel(text);
    line->setObjectName(objectName);
    line->setProperty("muted", true);
    line->setWordWrap(true);
    return line;
}

QScrollArea *PanelParts::dragScrollArea(const QString &objectName, QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The left-button gesture lets a press-and-drag on the viewport scroll the content with
    // kinetic motion.
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    return scroll;
}

QHBoxLayout *PanelParts::actionRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge.
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

namespace PanelParts {

QToolButton *arrowButton(const QString &icon, const QString &tooltip, const QString &objectName,
    int iconSize, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    // The icon colour comes from the palette of `parent`, so `parent` should be the widget the
    // arrow sits in.
    button->setIcon(TerminalIcon::icon(icon, TerminalPalette::of(parent).text()));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    // Arrows use touchSize (44), while button and iconButton use 48.
    button->setMinimumSize(touchSize, touchSize);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    return button;
}

InkLabel *label(
    const QString &text, const QColor &colour, int pointSize, QFont::Weight weight, QWidget *parent)
{
    auto *line = new InkLabel(text, colour, parent);
    QFont font = line->font();
    // A size of 0 or less keeps the inherited point size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(weight);
    line->setFont(font);
    return line;
}

InkLabel *numberCell(const QString &text, const QColor &colour, QFont::Weight weight, int width,
    const QString &objectName, QWidget *parent)
{
    // The fixed width lines the figures up in a column across rows.
    InkLabel *cell = label(text, colour, 0, weight, parent);
    cell->setObjectName(objectName);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setFixedWidth(width);
    return cell;
}

QString hoursCell(const std::optional<WorktimeTotal> &total, double hours)
{
    // A missing total leaves the cell blank rather than showing a dash. Zero hours shows "–", and
    // 7.5 shows formatHours(7.5).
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
    // A range of 0 to 0 makes QProgressBar run a busy animation instead of showing a fraction.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedHeight(6);
    return indicator;
}

} // namespace PanelParts
