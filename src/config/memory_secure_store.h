#pragma once

#include "config/secure_store.h"

#include <QHash>

/// A secure store held in memory, for tests whose subject is something else. Reads and
/// writes can be made to fail, for one key or for all, to exercise the failure paths.
class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;

    /// Makes reads of `key` (of every key when `key` is empty) throw SecureStoreError.
    void failReads(const QString &key = QString());
    /// Makes writes of `key` (of every key when `key` is empty) throw SecureStoreError;
    /// a failed write leaves the entry as it was.
    void failWrites(const QString &key = QString());
    void clearFailures();

    /// Direct look at the entries, bypassing any configured failure.
    std::optional<QString> entry(const QString &key) const;
    QStringList keys() const { return _entries.keys(); }

private:
    bool _fails(const std::optional<QString> &failing, const QString &key) const;

    QHash<QString, QString> _entries;
    std::optional<QString> _failingReads;
    std::optional<QString> _failingWrites;
};
