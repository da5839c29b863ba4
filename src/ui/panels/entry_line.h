#pragma once

#include "api/worktimestamp_pair.h"

#include <QMap>
#include <QString>
#include <QWidget>

/// One stamp pair of a day: "{from} – {till}" ("läuft" while it runs), the workplace and,
/// in the wide layout, the recording device and a mode other than working time.
class EntryLine : public QWidget
{
    Q_OBJECT

public:
    /// `workplaceNames` names the workplaces of pairs that carry only a number.
    EntryLine(const WorktimestampPair &pair, const QMap<QString, QString> &workplaceNames,
        bool narrow, QWidget *parent = nullptr);

    /// The pair runs, or has no end.
    static bool isRunning(const WorktimestampPair &pair);
    static QString timesText(const WorktimestampPair &pair);
    static QString workplaceOf(
        const WorktimestampPair &pair, const QMap<QString, QString> &workplaceNames);
};
