#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

/// A key-value store for secrets, protected per user (the platform keyring).
///
/// Both operations throw SecureStoreError when the store itself fails; an entry that simply
/// does not exist is not a failure and reads as none.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    /// The stored text, or none when there is no entry under `key`.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    /// Stores `value` under `key`, also when it is empty.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
};
