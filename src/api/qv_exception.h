#pragma once

#include "api/qv_error_kind.h"

#include <QByteArray>
#include <QString>

#include <exception>

/// The one failure type of the server side: a German sentence for the user and, where there
/// is one, a technical detail for the log. Secrets never go into either.
class QvException : public std::exception
{
public:
    /// An empty `detail` means there is none.
    QvException(QvErrorKind kind, QString message, QString detail = {});
    /// The server answered the request and decided against it (an error object of its own),
    /// as opposed to failing to answer it properly (an error page, an unexpected status).
    static QvException refusal(QString message, QString detail);

    QvErrorKind kind() const { return _kind; }
    const QString &message() const { return _message; }
    const QString &detail() const { return _detail; }
    bool hasDetail() const { return !_detail.isEmpty(); }
    /// Made by `refusal`: asking again brings the same answer.
    bool isRefusal() const { return _refusal; }

    /// `message` alone, or "{message} ({detail})".
    QString text() const;
    /// The text form as UTF-8.
    const char *what() const noexcept override;

private:
    QvErrorKind _kind;
    QString _message;
    QString _detail;
    QByteArray _what;
    bool _refusal = false;
};
