#pragma once

#include "company/absence_entry.h"

#include <QHash>
#include <QList>

#include <optional>

/// The absence days of all employees.
class AbsenceBook
{
public:
    void add(const AbsenceEntry &entry);
    /// The absence that counts on a day: the first one that is not cancelled.
    std::optional<AbsenceEntry> on(const QString &userNr, QDate day) const;
    /// Oldest first, cancelled ones included.
    QList<AbsenceEntry> of(const QString &userNr) const;
    void removeRequest(const QString &requestNr);

private:
    QHash<QString, QList<AbsenceEntry>> _entries; // user key → entries by day
};
