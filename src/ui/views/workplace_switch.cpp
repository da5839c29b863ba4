/*
 * Shows the current workplace in a lightly tinted row with a "Wechseln" button and a busy bar.
 * setState works out the text and which parts are visible from the workplace list and the current
 * number, and a click on the button is forwarded as switchRequested. _applyColors takes the
 * outline colour and the icon colour from the palette and runs again on every theme change.
 */
#include "ui/views/workplace_switch.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

WorkplaceSwitch::WorkplaceSwitch(QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _text(new QLabel(this))
    , _busy(new QProgressBar(this))
    , _switch(OverlayDialog::actionButton(QStringLiteral("Wechseln"),
          QStringLiteral("workplaceSwitchButton"), QStringLiteral("text")))
{
    setObjectName(QStringLiteral("workplaceSwitch"));
    setFillOpacity(0.06);
    _text->setObjectName(QStringLiteral("workplaceSwitchText"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    _busy->setRange(0, 0);
    _busy->setTextVisible(false);
    _busy->setFixedSize(40, 6);
    _switch->setMinimumHeight(44);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 8, 6);
    row->setSpacing(12);
    row->addWidget(_icon);
    row->addWidget(_text, 1);
    row->addWidget(_busy);
    row->addWidget(_switch);
    connect(_switch, &QPushButton::clicked, this, &WorkplaceSwitch::switchRequested);
    _applyColors();
}

void WorkplaceSwitch::setState(
    const QList<Workplace> &workplaces, const QString &currentNr, bool switching)
{
    const auto current = std::find_if(workplaces.cbegin(), workplaces.cend(),
        [&currentNr](const Workplace &workplace) { return workplace.workplaceNr() == currentNr; });
    // Known means some entry's number equals currentNr, and a choice needs at least two entries.
    // So a single entry that matches shows the row without the button, while a single entry that
    // does not match hides the row.
    const bool known = current != workplaces.cend();
    const bool choice = workplaces.size() >= 2;
    setVisible(known || choice);
    _text->setText(known ? QStringLiteral("Arbeitsplatz: %1").arg(current->workplaceName())
                         : QStringLiteral("Arbeitsplatz nicht gesetzt"));
    _text->setProperty("muted", !known);
    // Unpolish and polish make the style sheet read the changed "muted" property again; without
    // them the old look stays.
    _text->style()->unpolish(_text);
    _text->style()->polish(_text);
    _busy->setVisible(switching);
    // While switching, the busy bar takes the place of the button.
    _switch->setVisible(!switching && choice);
}

void WorkplaceSwitch::_applyColors()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    setColor(palette.outline());
    _icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("place"), palette.text(), QSize(24, 24), devicePixelRatioF()));
}

void WorkplaceSwitch::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _applyColors();
    TintedBox::changeEvent(event);
}
