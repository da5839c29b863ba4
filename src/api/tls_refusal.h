#pragma once

#include <QList>
#include <QSslError>
#include <QString>

/// Why the terminal refused the server's certificate, in words for whoever sets the terminal
/// up: "Zertifikat des Servers abgelehnt: abgelaufen", followed by the TLS library's own text.
class TlsRefusal
{
public:
    /// Empty when there were no certificate errors.
    static QString describe(const QList<QSslError> &errors);
};
