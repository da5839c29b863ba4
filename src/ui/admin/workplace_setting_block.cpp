/*
 * Shows and edits the draft's workplace in one of two states, chosen by whether a server list has
 * been set. Before the list arrives, the block shows a text line and a load button. Afterwards it
 * shows a combo box of the server's workplaces, headed by the employee-default entry. The block
 * only requests the list through loadRequested. The page reports back through setLoading,
 * setWorkplaces or showProblem, and refresh switches between the two states. Choosing an entry
 * writes both number and name into the shared SettingsDraft and emits edited.
 */
#include "ui/admin/workplace_setting_block.h"

#include "ui/admin/settings_draft.h"
#include "ui/panels/panel_parts.h"
#include "ui/widgets/overlay_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown when the workplace number is empty, both in the text line and as the combo box's first
// entry, whose data is an empty string.
const QString kEmployeeDefault = QStringLiteral("Vorgabe des Mitarbeiters");

} // namespace

WorkplaceSettingBlock::WorkplaceSettingBlock(SettingsDraft &values, QWidget *parent)
    : QWidget(parent)
    , _values(values)
    , _line(new QLabel)
    , _load(OverlayDialog::actionButton(
          QStringLiteral("Vom Server laden"), QStringLiteral("workplaceLoad")))
    , _problem(OverlayDialog::errorLine(QStringLiteral("workplaceError"), this))
    , _choiceLabel(PanelParts::mutedLine(
          QStringLiteral("Arbeitsplatz"), QStringLiteral("workplaceChoiceLabel")))
    , _choice(new QComboBox)
    , _choiceHelp(PanelParts::mutedLine(QStringLiteral("Wird mit jeder Buchung an diesem Terminal "
                                                       "gespeichert"),
          QStringLiteral("workplaceChoiceHelp")))
{
    // The same spacing as the rest of the section, which the block is a part of.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _line->setObjectName(QStringLiteral("workplaceLine"));
    _problem->hide();
    _choice->setObjectName(QStringLiteral("workplaceChoice"));
    column->addWidget(_line);
    column->addWidget(_load);
    column->addWidget(_problem);
    column->addWidget(_choiceLabel);
    column->addWidget(_choice);
    column->addWidget(_choiceHelp);
    connect(_load, &QPushButton::clicked, this, &WorkplaceSettingBlock::loadRequested);
    // activated fires only on a user's choice, not on setCurrentIndex, so refresh never writes to
    // the draft or emits edited.
    connect(_choice, &QComboBox::activated, this, [this](int index) {
        _values.workplaceNr = _choice->itemData(index).toString();
        // Index 0 is the employee-default entry. Choosing it empties the number through its data
        // and clears the name explicitly.
        _values.workplaceName = index > 0 ? _choice->itemText(index) : QString();
        Q_EMIT edited();
    });
    refresh();
}

void WorkplaceSettingBlock::refresh()
{
    const bool loaded = _workplaces.has_value();
    _line->setVisible(!loaded);
    _load->setVisible(!loaded);
    _choiceLabel->setVisible(loaded);
    _choice->setVisible(loaded);
    _choiceHelp->setVisible(loaded);
    if (!loaded) {
        // Prefers the name and falls back to the number. For example, an empty name with number 12
        // shows "Arbeitsplatz: 12". If both are empty, the employee-default text is shown.
        const QString shown
            = !_values.workplaceName.isEmpty() ? _values.workplaceName : _values.workplaceNr;
        _line->setText(
            QStringLiteral("Arbeitsplatz: %1").arg(shown.isEmpty() ? kEmployeeDefault : shown));
        return;
    }
    // The combo box is cleared and rebuilt on every refresh, so calling refresh repeatedly does
    // not duplicate entries.
    _choice->clear();
    _choice->addItem(kEmployeeDefault, QString());
    int selected = 0;
    for (const Workplace &workplace : *_workplaces) {
        _choice->addItem(workplace.workplaceName(), workplace.workplaceNr());
        // The first case-insensitive match is selected, so a draft number "ab1" selects a server
        // entry "AB1". An empty draft number or no match leaves index 0 selected without changing
        // the draft.
        if (selected == 0 && !_values.workplaceNr.isEmpty()
            && workplace.workplaceNr().compare(_values.workplaceNr, Qt::CaseInsensitive) == 0) {
            selected = _choice->count() - 1;
        }
    }
    _choice->setCurrentIndex(selected);
}

void WorkplaceSettingBlock::setLoading(bool busy)
{
    _loading = busy;
    // Starting a load hides an earlier problem. Finishing leaves any problem shown by showProblem
    // in place.
    if (busy) {
        _problem->hide();
    }
    OverlayDialog::setBusy(_load, busy);
}

void WorkplaceSettingBlock::setWorkplaces(const QList<Workplace> &workplaces)
{
    // Only stores the list. The caller must call refresh before the choice appears.
    _workplaces = workplaces;
}

void WorkplaceSettingBlock::showProblem(const QString &problem)
{
    _problem->setText(problem);
    _problem->show();
}
