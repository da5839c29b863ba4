#pragma once

#include <QByteArray>

/// The login answer of a server that lets the service account "Terminal" in.
inline QByteArray serviceLoginAnswer()
{
    const QByteArray claims
        = QByteArray(R"({"qvusername":"Terminal","qvisadmin":"0"})")
              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QByteArray(R"({"token":"eyJhbGciOiJIUzI1NiJ9.)") + claims + R"(.c2ln"})";
}
