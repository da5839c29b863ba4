#include "ui/panels/panel_parts.h"

#include "ui/panels/enter_clicks.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>

namespace {

constexpr int kTouchSize = 48;

} // namespace

QPushButton *PanelParts::button(
    const QString &text, const QString &objectName, const QString &variant)
{
    QPushButton *button = OverlayDialog::actionButton(text, objectName, variant);
    button->setMinimumHeight(kTouchSize);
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
    button->setMinimumSize(kTouchSize, kTouchSize);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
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
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    return scroll;
}

QHBoxLayout *PanelParts::actionRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}
