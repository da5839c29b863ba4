#pragma once

#include "api/worktime_total.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QToolButton;
class QWidget;

/// Small pieces the week and month panels share.
namespace PanelParts {

/// The smallest side of anything a finger has to hit.
constexpr int touchSize = 44;

/// An arrow of a switcher: an icon button of at least touch size, reachable by Tab.
QToolButton *arrowButton(const QString &icon, const QString &tooltip, const QString &objectName,
    int iconSize, QWidget *parent);
/// A label in that colour, optionally bold or semi-bold, at a point size (0 keeps the size).
QLabel *label(const QString &text, const QColor &colour, int pointSize, QFont::Weight weight,
    QWidget *parent);
/// A right-aligned figure of a fixed width.
QLabel *numberCell(const QString &text, const QColor &colour, QFont::Weight weight, int width,
    const QString &objectName, QWidget *parent);
/// The text of an hour figure of a day: "" without a total, "–" for 0, else the hours.
QString hoursCell(const std::optional<WorktimeTotal> &total, double hours);
/// The colour of a balance: muted for none or 0, success above, danger below.
QColor balanceColour(const QWidget *context, std::optional<double> hours);
/// A small running indicator.
QWidget *busyIndicator(QWidget *parent);

} // namespace PanelParts
