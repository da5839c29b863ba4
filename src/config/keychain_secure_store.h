#pragma once

#include "config/secure_store.h"

/// The secure store of the platform through QtKeychain (Secret Service on Linux, Credential
/// Manager on Windows), under the service name of the current profile.
class KeychainSecureStore : public SecureStore
{
public:
    /// Uses AppPaths::secureStoreService() as it is at construction.
    KeychainSecureStore();
    explicit KeychainSecureStore(QString service);

    QString service() const { return _service; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;

private:
    QString _service;
};
