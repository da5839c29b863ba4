#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// A token could not be written; the message is for the user.
class NfcWriteException : public std::exception
{
public:
    explicit NfcWriteException(QString message);

    const QString &message() const { return _message; }
    const char *what() const noexcept override;

private:
    QString _message;
    QByteArray _what;
};
