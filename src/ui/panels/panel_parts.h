#pragma once

#include "api/worktime_total.h"
#include "ui/widgets/ink_label.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

/// The controls the employee's dialogs and panels are built of: large enough for a finger,
/// reached by Tab and pressed with Space or Enter; and the small pieces the week and month
/// panels share.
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

/// The smallest side of anything a finger has to hit.
constexpr int touchSize = 44;

/// An arrow of a switcher: an icon button of at least touch size, reachable by Tab.
QToolButton *arrowButton(const QString &icon, const QString &tooltip, const QString &objectName,
    int iconSize, QWidget *parent);
/// A label in that colour, optionally bold or semi-bold, at a point size (0 keeps the size).
InkLabel *label(const QString &text, const QColor &colour, int pointSize, QFont::Weight weight,
    QWidget *parent);
/// A right-aligned figure of a fixed width.
InkLabel *numberCell(const QString &text, const QColor &colour, QFont::Weight weight, int width,
    const QString &objectName, QWidget *parent);
/// The text of an hour figure of a day: "" without a total, "–" for 0, else the hours.
QString hoursCell(const std::optional<WorktimeTotal> &total, double hours);
/// The colour of a balance: muted for none or 0, success above, danger below.
QColor balanceColour(const QWidget *context, std::optional<double> hours);
/// A small running indicator.
QWidget *busyIndicator(QWidget *parent);

} // namespace PanelParts
