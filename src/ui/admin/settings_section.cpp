/*
 * Builds a foldable block: a flat, full-width header button holding the title and an arrow, a body
 * column that takes the caller's widgets and layouts, and a divider below. Tapping the header only
 * emits headerTapped with the title. Folding happens when a receiver calls setExpanded, which
 * shows or hides the body and redraws the arrow. The arrow is redrawn again on each palette change
 * so its colour follows the theme.
 */
#include "ui/admin/settings_section.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/divider_line.h"
#include "ui/widgets/palette_follower.h"
#include "ui/widgets/terminal_icon.h"

#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , _title(title)
    , _header(new QToolButton(this))
    , _body(new QWidget(this))
    , _bodyLayout(new QVBoxLayout(_body))
{
    setObjectName(QStringLiteral("settingsSection"));
    _header->setObjectName(QStringLiteral("sectionHeader"));
    _header->setText(title);
    _header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Mirrors the button so the arrow comes after the title instead of before it.
    _header->setLayoutDirection(Qt::RightToLeft);
    _header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _header->setAutoRaise(true);
    _header->setCursor(Qt::PointingHandCursor);
    QFont font = _header->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    _header->setFont(font);
    // The header does not fold the section itself; whoever listens decides and calls setExpanded.
    connect(_header, &QToolButton::clicked, this, [this] { Q_EMIT headerTapped(_title); });

    _bodyLayout->setContentsMargins(0, 4, 0, 8);
    _bodyLayout->setSpacing(10);
    auto *divider = new DividerLine(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(_header);
    column->addWidget(_body);
    column->addWidget(divider);
    _expanded = true;
    PaletteFollower::follow(_header, [this](const TerminalPalette &) { setExpanded(_expanded); });
}

void SettingsSection::setExpanded(bool expanded)
{
    _expanded = expanded;
    _body->setVisible(expanded);
    QPixmap arrow = TerminalIcon::pixmap(
        QStringLiteral("expand"), TerminalPalette::of(this).textMuted(), QSize(24, 24));
    if (expanded) {
        // Unturned, the expand icon stands for the folded state; turned half round it marks an
        // open section.
        arrow = arrow.transformed(QTransform().rotate(180));
    }
    _header->setIcon(QIcon(arrow));
    _header->setAccessibleDescription(
        expanded ? QStringLiteral("aufgeklappt") : QStringLiteral("zugeklappt"));
}

void SettingsSection::addWidget(QWidget *widget)
{
    _bodyLayout->addWidget(widget);
}

void SettingsSection::addLayout(QLayout *layout)
{
    _bodyLayout->addLayout(layout);
}
