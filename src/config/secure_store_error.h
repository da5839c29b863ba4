#pragma once

#include <QString>

#include <stdexcept>

/// A secure-store entry could not be read or written. Unlike a missing entry this is a
/// failure of the store itself (locked keyring, no Secret Service, denied access).
class SecureStoreError : public std::runtime_error
{
public:
    SecureStoreError(const QString &key, const QString &reason);

    /// The entry that was being read or written.
    QString key() const { return _key; }
    /// The store's own description of the failure.
    QString reason() const { return _reason; }

private:
    QString _key;
    QString _reason;
};
