#pragma once

#include "platform/pcsc_api.h"

#include <QStringList>

/// A connection to the PC/SC service, with the readers attached to it. Released with the
/// object; `cancel` may be called from any thread and wakes a waiting `waitForChange`.
class PcscContext
{
public:
    PcscContext() = default;
    ~PcscContext();
    PcscContext(const PcscContext &) = delete;
    PcscContext &operator=(const PcscContext &) = delete;

    /// SCARD_S_SUCCESS, or why the service cannot be reached.
    LONG establish();
    void release();
    bool isValid() const { return _valid; }
    SCARDCONTEXT handle() const { return _context; }

    /// The readers' names; empty when there is none (or the service has gone).
    QStringList readers(LONG *result = nullptr) const;
    /// Waits until one of the states changes, the timeout passes or `cancel` is called.
    LONG waitForChange(Pcsc::ReaderState *states, DWORD count, DWORD timeoutMs) const;
    void cancel() const;

    /// The name under which the service reports readers coming and going.
    static const char *plugAndPlayName();
    /// A short technical text for the log.
    static QString describe(LONG result);

private:
    SCARDCONTEXT _context = 0;
    bool _valid = false;
};
