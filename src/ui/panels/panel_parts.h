#pragma once

#include <QList>
#include <QString>

class QColor;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

/// The controls the employee's dialogs and panels are built of: large enough for a finger,
/// reached by Tab and pressed with Space or Enter.
namespace PanelParts {

/// A button of at least 48 pixels height; `variant` "filled" or "text", empty for outlined.
QPushButton *button(const QString &text, const QString &objectName, const QString &variant = {});
/// A 48-pixel icon button; `toolTip` is also its accessible name.
QToolButton *iconButton(const QString &objectName, const QString &iconName, const QColor &color,
    const QString &toolTip);
/// A wrapped line in the `textMuted` colour.
QLabel *mutedLine(const QString &text, const QString &objectName);
/// A frameless area that scrolls `content` vertically, also by dragging with a finger.
QScrollArea *dragScrollArea(const QString &objectName, QWidget *content);
/// The buttons at the bottom right of a dialog, in this order.
QHBoxLayout *actionRow(const QList<QPushButton *> &buttons);

} // namespace PanelParts
