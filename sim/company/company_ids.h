#pragma once

#include <QString>

/// Record numbers of the stand-in: GUID texts in braces, upper case, compared without regard
/// to letter case. The all-ones GUID stands where no record is meant.
namespace CompanyIds {

QString emptyGuid();
/// True for "" and for the all-ones GUID in any letter case.
bool isEmpty(const QString &guid);
/// True for a braced GUID text ("{8-4-4-4-12}" hex digits).
bool isGuid(const QString &text);
bool same(const QString &a, const QString &b);
/// The same number for the same seed on every start, so that terminals keep their caches
/// and queues across restarts of the stand-in.
QString stable(const QString &seed);
QString fresh();
/// Upper-case key for hash lookups.
QString key(const QString &guid);

} // namespace CompanyIds
