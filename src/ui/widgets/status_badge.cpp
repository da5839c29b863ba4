/*
 * Builds a pill-shaped tinted box that holds an icon and an optional bold label, both in the
 * badge's colour; the label stays hidden until a non-empty text is set.
 */
#include "ui/widgets/status_badge.h"

#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>

StatusBadge::StatusBadge(
    const QString &iconName, const QColor &color, bool compact, QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _label(new QLabel(this))
{
    // Height 38, or 28 when compact; the icon is half of it (19 or 14) and the side margins a
    // third (12 or 9).
    const int height = compact ? 28 : 38;
    setColor(color);
    setRadius(-1);
    setFixedHeight(height);
    _icon->setPixmap(
        TerminalIcon::pixmap(iconName, color, QSize(height / 2, height / 2), devicePixelRatioF()));
    _label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color.name()));
    _label->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(height / 3, 0, height / 3, 0);
    row->setSpacing(6);
    row->addWidget(_icon);
    row->addWidget(_label);
}

void StatusBadge::setLabel(const QString &label)
{
    _label->setText(label);
    _label->setVisible(!label.isEmpty());
}

QString StatusBadge::label() const
{
    return _label->text();
}
