/*
 * Builds the message as "key: reason" and keeps both parts apart for callers.
 */
#include "config/secure_store_error.h"

SecureStoreError::SecureStoreError(const QString &key, const QString &reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(key, reason).toStdString())
    , _key(key)
    , _reason(reason)
{ }
