/*
 * Builds the workplace choice dialog and turns it into an awaitable answer. ask creates a picker
 * over the parent and waits for run to finish. It passes on the entry a row's click stored only
 * when that entry differs from the current number. The constructor lays out one text button per
 * workplace in a drag-scrolled list under a heading, marks the current entry with a highlighted
 * radio icon, and gives focus to the current row or else the first.
 */
#include "ui/panels/workplace_picker.h"

#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Workplace numbers match without regard to case, so "ab1" and "AB1" count as the same; both the
// radio mark and the filter in ask rely on this.
bool sameNr(const QString &first, const QString &second)
{
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

} // namespace

QCoro::Task<std::optional<Workplace>> WorkplacePicker::ask(
    QWidget *parent, QString currentNr, QList<Workplace> workplaces)
{
    auto *picker = new WorkplacePicker(parent, currentNr, workplaces);
    co_await picker->run();
    const std::optional<Workplace> chosen = picker->chosen();
    // A dismissed dialog and a tap on the entry that is already current both yield none, so
    // callers only ever receive a real change.
    if (!chosen || sameNr(chosen->workplaceNr(), currentNr))
        co_return std::nullopt;
    co_return chosen;
}

WorkplacePicker::WorkplacePicker(
    QWidget *parent, const QString &currentNr, const QList<Workplace> &workplaces)
    : OverlayDialog(parent, maximumWidth, true)
{
    setObjectName(QStringLiteral("workplacePicker"));
    const TerminalPalette palette = TerminalPalette::of(parent);

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    QPushButton *first = nullptr;
    QPushButton *current = nullptr;
    for (qsizetype index = 0; index < workplaces.size(); ++index) {
        const Workplace &workplace = workplaces.at(index);
        const bool isCurrent = sameNr(workplace.workplaceNr(), currentNr);
        QPushButton *row = PanelParts::button(workplace.workplaceName().trimmed(),
            QStringLiteral("workplaceEntry%1").arg(index), QStringLiteral("text"));
        row->setIcon(
            TerminalIcon::icon(isCurrent ? QStringLiteral("radio-on") : QStringLiteral("radio-off"),
                isCurrent ? palette.interactive() : palette.textMuted()));
        row->setIconSize(QSize(24, 24));
        row->setMinimumHeight(52);
        row->setStyleSheet(
            QStringLiteral("text-align: left; color: %1;").arg(palette.text().name()));
        row->setAccessibleDescription(isCurrent ? QStringLiteral("ausgewählt") : QString());
        // The workplace is captured by value, so each row's handler keeps its own entry; a click
        // stores it and closes the dialog with accept.
        connect(row, &QPushButton::clicked, this, [this, workplace] {
            _chosen = workplace;
            accept();
        });
        rows->addWidget(row);
        if (!first)
            first = row;
        if (isCurrent)
            current = row;
    }
    rows->addStretch();

    QScrollArea *scroll = PanelParts::dragScrollArea(QStringLiteral("workplaceList"), list);
    // Heights allow up to eight rows before scrolling: the minimum is 56 per entry capped at
    // eight, so 3 workplaces give 168 and 20 give 448; the maximum is 480.
    scroll->setMaximumHeight(60 * 8);
    scroll->setMinimumHeight(std::min<int>(int(workplaces.size()), 8) * 56);

    QVBoxLayout *content = cardLayout();
    content->addWidget(
        heading(QStringLiteral("Arbeitsplatz wählen"), QStringLiteral("workplacePickerTitle")));
    content->addWidget(scroll);

    // Focus goes to the current entry when one matches, else to the first; with an empty list
    // neither exists and no focus proxy is set.
    if (QPushButton *focused = current ? current : first) {
        setFocusProxy(focused);
        focused->setFocus();
    }
}
