/*
 * Creates and checks stored secrets of the form scheme$iterations$salt$hash. split() parses and
 * bounds-checks the stored text, and derive() runs PBKDF2 with SHA-256 to 32 bytes. create() and
 * verify() share derive(), so a text made by one is accepted by the other.
 */
#include "company/password_hash.h"

#include "company/constant_time.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr int hashLength = 32;
const QString scheme = QStringLiteral("pbkdf2-sha256");

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool split(const QString &stored, Parts &parts)
{
    const QStringList fields = stored.split(QLatin1Char('$'));
    // Rejects the text for any of these: a different field count or scheme, an iteration count
    // outside 1 to 1000000, invalid Base64, an empty salt, or a hash that is not exactly 32 bytes.
    if (fields.size() != 4 || fields[0] != scheme)
        return false;
    bool ok = false;
    parts.iterations = fields[1].toInt(&ok);
    if (!ok || parts.iterations < 1 || parts.iterations > 1000000)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(
        fields[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(
        fields[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != hashLength)
        return false;
    parts.salt = *salt;
    parts.hash = *hash;
    return true;
}

QByteArray derive(const QString &secret, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, secret.toUtf8(), salt, iterations, hashLength);
}

} // namespace

QString PasswordHash::create(const QString &secret, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(salt.data()), salt.size() / int(sizeof(quint32)));
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
            QString::fromLatin1(derive(secret, salt, iterations).toBase64()));
}

bool PasswordHash::verify(const QString &stored, const QString &secret)
{
    Parts parts;
    if (!split(stored, parts))
        return false;
    // A malformed stored text fails before any key is derived.
    return equalInConstantTime(derive(secret, parts.salt, parts.iterations), parts.hash);
}

bool PasswordHash::isWellFormed(const QString &stored)
{
    Parts parts;
    return split(stored, parts);
}
