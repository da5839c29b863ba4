/*
 * Turns the TLS errors of a refused server certificate into one German sentence. The sentence
 * lists the distinct reasons a user can understand, followed by Qt's technical error strings.
 */
#include "api/tls_refusal.h"

#include <QStringList>

namespace {

QString reasonOf(const QSslError &error)
{
    // Several Qt errors about the issuing chain share one reason, so they add it only once.
    switch (error.error()) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::InvalidCaCertificate:
        return QStringLiteral("nicht von einer vertrauenswürdigen Stelle ausgestellt");
    case QSslError::CertificateExpired:
        return QStringLiteral("abgelaufen");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("noch nicht gültig");
    case QSslError::HostNameMismatch:
        return QStringLiteral("für einen anderen Servernamen ausgestellt");
    case QSslError::CertificateRevoked:
        return QStringLiteral("widerrufen");
    default:
        return QStringLiteral("ungültig");
    }
}

} // namespace

QString TlsRefusal::describe(const QList<QSslError> &errors)
{
    QStringList reasons;
    QStringList technical;
    for (const QSslError &error : errors) {
        const QString reason = reasonOf(error);
        // Reasons are kept once each, in first-seen order, while every technical string is kept.
        // An expired self-signed certificate gives "nicht von einer vertrauenswürdigen Stelle
        // ausgestellt, abgelaufen", then both Qt strings.
        if (!reasons.contains(reason))
            reasons.append(reason);
        technical.append(error.errorString());
    }
    // An empty error list gives an empty text rather than a sentence without reasons.
    if (reasons.isEmpty())
        return {};
    return QStringLiteral("Zertifikat des Servers abgelehnt: %1 (%2)")
        .arg(reasons.join(QStringLiteral(", ")), technical.join(QStringLiteral("; ")));
}
