/*
 * Owns one PC/SC context handle. establish makes it, release or the destructor frees it, and
 * readers, waitForChange and cancel use it. _valid guards release and cancel, so a handle that was
 * never made is never freed.
 */
#include "platform/pcsc_context.h"

#include <QByteArray>

PcscContext::~PcscContext()
{
    release();
}

LONG PcscContext::establish()
{
    release();
    const LONG result = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &_context);
    _valid = result == SCARD_S_SUCCESS;
    return result;
}

void PcscContext::release()
{
    if (_valid) {
        SCardReleaseContext(_context);
        _valid = false;
    }
}

QStringList PcscContext::readers(LONG *result) const
{
    DWORD size = 0;
    // The first call, with no buffer, only reports the size needed. The second fills a buffer of
    // that size and sets size to the bytes written.
    LONG status = Pcsc::listReaders(_context, nullptr, &size);
    QByteArray names;
    if (status == SCARD_S_SUCCESS) {
        names.resize(static_cast<qsizetype>(size));
        status = Pcsc::listReaders(_context, names.data(), &size);
    }
    if (result) {
        *result = status;
    }
    QStringList list;
    // A failing status from either call gives an empty list.
    if (status != SCARD_S_SUCCESS) {
        return list;
    }
    // A list of names, each ended by a zero byte, the whole ended by another.
    for (const QByteArray &name : names.left(static_cast<qsizetype>(size)).split('\0')) {
        // Splitting leaves empty pieces at the terminators; they are skipped.
        if (!name.isEmpty()) {
            list.append(QString::fromUtf8(name));
        }
    }
    return list;
}

LONG PcscContext::waitForChange(Pcsc::ReaderState *states, DWORD count, DWORD timeoutMs) const
{
    return Pcsc::getStatusChange(_context, timeoutMs, states, count);
}

void PcscContext::cancel() const
{
    if (_valid) {
        SCardCancel(_context);
    }
}

const char *PcscContext::plugAndPlayName()
{
    return "\\\\?PnP?\\Notification";
}

QString PcscContext::describe(LONG result)
{
#ifdef _WIN32
    // Codes print as eight hex digits, 42 as 0x0000002a. Elsewhere pcsc-lite's text comes first.
    return QStringLiteral("0x%1").arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
#else
    return QStringLiteral("%1 (0x%2)")
        .arg(QString::fromUtf8(pcsc_stringify_error(result)))
        .arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
#endif
}
