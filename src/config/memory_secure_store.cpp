/*
 * Keeps entries in a hash and can make reads or writes throw, for one chosen key or for all.
 * entry() and keys() look at the hash without any configured failure.
 */
#include "config/memory_secure_store.h"

#include "config/secure_store_error.h"

namespace {

const QString kFailure = QStringLiteral("simulierter Fehler");

} // namespace

// Neither coroutine suspends, so touching the members is safe.
QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    if (_fails(_failingReads, key))
        throw SecureStoreError(key, kFailure);
    co_return entry(key);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    if (_fails(_failingWrites, key))
        throw SecureStoreError(key, kFailure);
    _entries.insert(key, value);
    co_return;
}

void MemorySecureStore::failReads(const QString &key)
{
    // Setting a key replaces any earlier one, so only the last failing key for reads is kept.
    _failingReads = key;
}

void MemorySecureStore::failWrites(const QString &key)
{
    _failingWrites = key;
}

void MemorySecureStore::clearFailures()
{
    _failingReads.reset();
    _failingWrites.reset();
}

std::optional<QString> MemorySecureStore::entry(const QString &key) const
{
    const auto found = _entries.constFind(key);
    if (found == _entries.constEnd())
        return std::nullopt;
    return *found;
}

bool MemorySecureStore::_fails(const std::optional<QString> &failing, const QString &key) const
{
    // Unset means no failure; an empty string matches any key, and otherwise the match is exact
    // and case-sensitive.
    return failing && (failing->isEmpty() || *failing == key);
}
