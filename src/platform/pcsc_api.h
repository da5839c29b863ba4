#pragma once

// The PC/SC interface: pcsc-lite on Linux, WinSCard on Windows, with 8-bit reader names on
// both (the "A" functions on Windows). The Windows branch is not compiled on the Linux build
// machines.
#ifdef _WIN32
#include <windows.h>
#include <winscard.h>
#define QV_PCSC_NARROW(name) name##A
#else
#include <winscard.h>
#define QV_PCSC_NARROW(name) name
#endif

namespace Pcsc {

using ReaderState = QV_PCSC_NARROW(SCARD_READERSTATE);

inline LONG listReaders(SCARDCONTEXT context, LPSTR names, LPDWORD size)
{
    return QV_PCSC_NARROW(SCardListReaders)(context, nullptr, names, size);
}

inline LONG getStatusChange(SCARDCONTEXT context, DWORD timeout, ReaderState *states, DWORD count)
{
    return QV_PCSC_NARROW(SCardGetStatusChange)(context, timeout, states, count);
}

inline LONG connect(SCARDCONTEXT context, LPCSTR reader, SCARDHANDLE *card, DWORD *protocol)
{
    return QV_PCSC_NARROW(SCardConnect)(
        context, reader, SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, card, protocol);
}

} // namespace Pcsc
