#pragma once

#include <QByteArray>
#include <QString>

/// Passwords and keys of the demo company are kept as salted PBKDF2 hashes, never in clear,
/// written "pbkdf2-sha256${iterations}${salt}${hash}" with Base64 salt and hash.
class PasswordHash
{
public:
    static QString create(const QString &secret, int iterations = defaultIterations);
    static bool verify(const QString &stored, const QString &secret);
    /// True when the text has the stored form (the loader refuses anything else).
    static bool isWellFormed(const QString &stored);

    static constexpr int defaultIterations = 10000;
};
