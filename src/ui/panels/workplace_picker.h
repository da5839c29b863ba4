#pragma once

#include "api/workplace.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

/// "Arbeitsplatz wählen": one entry per workplace with a radio mark on the current one.
/// Choosing an entry closes the dialog; a tap outside closes it without a choice.
class WorkplacePicker : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 460;

    /// The chosen workplace when its number differs from `currentNr` (compared without regard
    /// to case); none for the current one or when the dialog was closed.
    static QCoro::Task<std::optional<Workplace>> ask(
        QWidget *parent, QString currentNr, QList<Workplace> workplaces);

    WorkplacePicker(QWidget *parent, const QString &currentNr, const QList<Workplace> &workplaces);

    /// The entry chosen last, none before a choice.
    const std::optional<Workplace> &chosen() const { return _chosen; }

private:
    std::optional<Workplace> _chosen;
};
