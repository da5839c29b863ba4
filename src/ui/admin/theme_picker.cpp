/*
 * Builds the theme chooser: a muted caption, a grid of checkable chips with one per entry of
 * appThemes(), and a note that saving applies the choice. All chips belong to one QButtonGroup,
 * which is exclusive by default, so checking one chip unchecks the previous one. Each chip stores
 * its theme name as a property. chosen is emitted with that name, and setThemeName marks a chip
 * without emitting.
 */
#include "ui/admin/theme_picker.h"

#include "ui/theme/app_theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Chips fill the grid row by row. For example, index 5 lands at row 5 / 4 = 1, column 5 % 4 = 1.
constexpr int kChipsPerRow = 4;

} // namespace

ThemePicker::ThemePicker(QWidget *parent)
    : QWidget(parent)
    , _chips(new QButtonGroup(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("Farbschema"));
    label->setProperty("muted", true);
    column->addWidget(label);
    auto *grid = new QGridLayout;
    int index = 0;
    for (const AppTheme theme : appThemes()) {
        auto *chip = new QPushButton(appThemeLabel(theme));
        const QString name = appThemeName(theme);
        chip->setObjectName(QStringLiteral("themeChip_%1").arg(name));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setProperty("themeName", name);
        _chips->addButton(chip);
        grid->addWidget(chip, index / kChipsPerRow, index % kChipsPerRow);
        ++index;
    }
    column->addLayout(grid);
    auto *note = new QLabel(QStringLiteral("Wird nach dem Speichern übernommen."));
    note->setProperty("muted", true);
    column->addWidget(note);
    // Toggled, not clicked: a screen reader's toggle action checks a chip without a click.
    connect(_chips, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *chip, bool on) {
        // Both the unchecked and the newly checked chip report a toggle. Only the checked one
        // emits chosen.
        if (on)
            Q_EMIT chosen(chip->property("themeName").toString());
    });
}

void ThemePicker::setThemeName(const QString &name)
{
    // Passing the name through appThemeFromName and back gives the canonical name of whatever
    // theme that function returns, so a stored name still marks a chip as long as it maps to a
    // listed theme.
    const QString known = appThemeName(appThemeFromName(name));
    // Blocks the group's signals so that marking a chip here does not emit chosen as if the user
    // had picked it.
    const QSignalBlocker quiet(_chips);
    for (QAbstractButton *chip : _chips->buttons()) {
        chip->setChecked(chip->property("themeName").toString() == known);
    }
}
