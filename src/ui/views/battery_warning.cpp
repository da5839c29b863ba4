/*
 * Shows the battery warning as a tinted box holding an icon and a label, both in the palette's
 * warning colour. setLevel remembers the level and the compact flag, so changeEvent can rebuild
 * the content with the new theme's warning colour when the style or palette changes.
 */
#include "ui/views/battery_warning.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

BatteryWarning::BatteryWarning(QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _text(new QLabel(this))
{
    setObjectName(QStringLiteral("batteryWarning"));
    setRadius(-1);
    _text->setObjectName(QStringLiteral("batteryWarningText"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->addWidget(_icon);
    row->addWidget(_text);
}

void BatteryWarning::setLevel(int level, bool compact)
{
    _level = level;
    _compact = compact;
    const QColor color = TerminalPalette::of(this).warning();
    setColor(color);
    // The compact form uses an 18 px icon and 10 pt text; the full form uses 24 px and 12 pt.
    const int side = compact ? 18 : 24;
    _icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("battery-alert"), color, QSize(side, side), devicePixelRatioF()));
    // The colour goes into the label's own style sheet, because a rule set on the widget itself
    // takes precedence over the application sheet's QWidget colour.
    _text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    QFont font = _text->font();
    font.setPointSizeF(compact ? 10 : 12);
    _text->setFont(font);
    // The level is inserted exactly as given, without clamping.
    _text->setText(QStringLiteral("Akku %1 % — bitte das Terminal ans Netz.").arg(level));
}

QString BatteryWarning::text() const
{
    return _text->text();
}

void BatteryWarning::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    const bool newColors
        = event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange;
    // Before the first setLevel there is no level, so a theme change leaves the box untouched.
    if (newColors && _level)
        setLevel(*_level, _compact);
    TintedBox::changeEvent(event);
}
