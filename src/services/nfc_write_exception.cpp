/*
 * Keeps the message and a UTF-8 copy that what() points into.
 */
#include "services/nfc_write_exception.h"

NfcWriteException::NfcWriteException(QString message)
    : _message(std::move(message))
    , _what(_message.toUtf8())
{ }

const char *NfcWriteException::what() const noexcept
{
    return _what.constData();
}
