/*
 * Builds the controls of the settings page and binds each one to a member of a SettingsDraft
 * through a member pointer. A field or toggle writes its member on every change and emits edited.
 * It also registers a filler that refill() runs to show the draft's value again after several
 * values changed at once. The fold state is loaded from SectionStore at construction, flipped on a
 * header tap and saved after every tap. unfoldAll overrides it until the next tap, so that fields
 * in folded sections can be validated.
 */
#include "ui/admin/settings_form.h"

#include "config/section_store.h"
#include "ui/admin/settings_draft.h"
#include "ui/admin/settings_section.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *mutedLine(const QString &text)
{
    auto *line = new QLabel(text);
    line->setProperty("muted", true);
    line->setWordWrap(true);
    return line;
}

} // namespace

SettingsForm::SettingsForm(SettingsDraft &values, QVBoxLayout *column, QObject *parent)
    : QObject(parent)
    , _values(values)
    , _column(column)
    , _folded(SectionStore::load())
{ }

SettingsSection *SettingsForm::section(const QString &title)
{
    auto *section = new SettingsSection(title);
    connect(section, &SettingsSection::headerTapped, this, &SettingsForm::_toggleSection);
    _sections.append(section);
    _column->addWidget(section);
    return section;
}

SettingsField *SettingsForm::field(SettingsSection *section, const QString &label,
    const QString &name, SettingsField::Kind kind, QString SettingsDraft::*value,
    const QString &help, SettingsField::Rule rule)
{
    auto *field = new SettingsField(label, name, kind, help, std::move(rule));
    // The text is set before edited is connected, so building the field neither writes back to the
    // draft nor emits edited.
    field->setText(_values.*value);
    connect(field, &SettingsField::edited, this, [this, value](const QString &text) {
        _values.*value = text;
        Q_EMIT edited();
    });
    // When the text differs, setText makes the field emit edited, and the draft receives the same
    // value back.
    _fillers.append([this, field, value] { field->setText(_values.*value); });
    _fields.append(field);
    section->addWidget(field);
    return field;
}

QCheckBox *SettingsForm::toggle(SettingsSection *section, const QString &text,
    const QString &subtitle, bool SettingsDraft::*value, const QString &name)
{
    auto *toggle = new QCheckBox(text);
    toggle->setObjectName(name);
    // The box is checked before toggled is connected, so building it leaves the draft untouched.
    toggle->setChecked(_values.*value);
    connect(toggle, &QCheckBox::toggled, this, [this, value](bool on) {
        _values.*value = on;
        Q_EMIT edited();
    });
    _fillers.append([this, toggle, value] { toggle->setChecked(_values.*value); });
    section->addWidget(toggle);
    if (!subtitle.isEmpty()) {
        section->addWidget(mutedLine(subtitle));
    }
    return toggle;
}

QLabel *SettingsForm::note(SettingsSection *section, const QString &text)
{
    QLabel *line = mutedLine(text);
    section->addWidget(line);
    return line;
}

QPushButton *SettingsForm::entry(SettingsSection *section, const QString &title,
    const QString &text, const QString &button, const QString &name)
{
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(title);
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    texts->addWidget(heading);
    texts->addWidget(mutedLine(text));
    QPushButton *action = OverlayDialog::actionButton(button, name);
    row->addLayout(texts, 1);
    row->addWidget(action, 0, Qt::AlignVCenter);
    section->addLayout(row);
    return action;
}

void SettingsForm::addFiller(std::function<void()> fill)
{
    _fillers.append(std::move(fill));
}

void SettingsForm::refill()
{
    for (const std::function<void()> &fill : std::as_const(_fillers)) {
        // refill always emits edited once at the end, in addition to any edits the fillers
        // themselves cause.
        fill();
    }
    Q_EMIT edited();
}

bool SettingsForm::validateShown() const
{
    bool valid = true;
    for (SettingsField *field : std::as_const(_fields)) {
        // validate() comes first, so every field runs its rule and shows its message even after an
        // earlier one failed. With the operands swapped, && would skip the rest.
        valid = field->validate() && valid;
    }
    return valid;
}

void SettingsForm::applyFolding()
{
    for (SettingsSection *section : std::as_const(_sections)) {
        // A section opens when all are forced open or its title is not in the folded set. Titles
        // are the keys, so sections that share a title fold together.
        section->setExpanded(_expandAll || !_folded.contains(section->title()));
    }
}

bool SettingsForm::unfoldAll()
{
    // Nothing changes when no section is folded or all are already forced open.
    if (_folded.isEmpty() || _expandAll) {
        return false;
    }
    _expandAll = true;
    applyFolding();
    return true;
}

void SettingsForm::_toggleSection(const QString &title)
{
    // remove returns true when the title was folded, which unfolds it; otherwise insert folds it.
    // Any tap also ends the forced unfolding.
    if (!_folded.remove(title)) {
        _folded.insert(title);
    }
    _expandAll = false;
    applyFolding();
    SectionStore::save(_folded);
}
