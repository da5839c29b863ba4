#pragma once

#include "services/badge_data.h"
#include "services/nfc_status.h"

#include <QCoroTask>

/// The terminal's access to NFC tokens: status, reading for identification and writing a
/// staff number onto a token. No token reader is supported yet on any platform, so the
/// service reports `unsupportedPlatform`, never starts reading and refuses every write.
/// Badge readers that type like a keyboard need no service; the terminal screen reads
/// their keys.
class NfcService
{
public:
    QCoro::Task<NfcStatus> checkStatus();
    /// Whether reading started; the NFC indicator is shown only then.
    QCoro::Task<bool> startReading();
    bool isReading() const { return _reading; }
    /// Throws NfcWriteException when the token cannot be written.
    QCoro::Task<void> writeBadge(BadgeData data);

private:
    bool _reading = false;
};
