/*
 * Builds the one server-side failure type. Its combined text is turned into UTF-8 once, at
 * construction, so what() can return a pointer that lives as long as the exception.
 */
#include "api/qv_exception.h"

// _what is filled last because text() reads _message and _detail, and the declaration order
// initialises those two first.
QvException::QvException(QvErrorKind kind, QString message, QString detail)
    : _kind(kind)
    , _message(std::move(message))
    , _detail(std::move(detail))
    , _what(text().toUtf8())
{ }

QvException QvException::refusal(QString message, QString detail)
{
    QvException error(QvErrorKind::server, std::move(message), std::move(detail));
    error._refusal = true;
    return error;
}

QString QvException::text() const
{
    if (!hasDetail())
        return _message;
    return QStringLiteral("%1 (%2)").arg(_message, _detail);
}

const char *QvException::what() const noexcept
{
    return _what.constData();
}
