/*
 * Keeps each employee's absence entries in a list sorted by day. The lists are filed under the
 * upper-cased user number, so lookups ignore case.
 */
#include "company/absence_book.h"

#include "company/company_ids.h"

#include <algorithm>

void AbsenceBook::add(const AbsenceEntry &entry)
{
    QList<AbsenceEntry> &entries = _entries[CompanyIds::key(entry.userNr)];
    // upper_bound places the new entry after any entries with the same day. Same-day entries
    // therefore keep the order they were added in, and on() returns the earliest added one that is
    // not cancelled.
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry,
        [](const AbsenceEntry &a, const AbsenceEntry &b) { return a.day < b.day; });
    entries.insert(at, entry);
}

std::optional<AbsenceEntry> AbsenceBook::on(const QString &userNr, QDate day) const
{
    const auto entries = _entries.constFind(CompanyIds::key(userNr));
    if (entries == _entries.constEnd())
        return std::nullopt;
    for (const AbsenceEntry &entry : *entries) {
        if (entry.day == day && !entry.cancelled)
            return entry;
    }
    return std::nullopt;
}

QList<AbsenceEntry> AbsenceBook::of(const QString &userNr) const
{
    return _entries.value(CompanyIds::key(userNr));
}

void AbsenceBook::removeRequest(const QString &requestNr)
{
    for (QList<AbsenceEntry> &entries : _entries) {
        entries.removeIf([&](const AbsenceEntry &entry) {
            return !entry.requestNr.isEmpty() && CompanyIds::same(entry.requestNr, requestNr);
        });
    }
}
