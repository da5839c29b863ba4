#include "services/nfc_service.h"

#include "services/nfc_write_exception.h"

QCoro::Task<NfcStatus> NfcService::checkStatus()
{
    co_return NfcStatus::unsupportedPlatform;
}

QCoro::Task<bool> NfcService::startReading()
{
    _reading = false;
    co_return _reading;
}

QCoro::Task<void> NfcService::writeBadge(BadgeData)
{
    throw NfcWriteException(QStringLiteral(
        "Dieses Gerät kann keine NFC-Token beschreiben. Bitte ein Android-Tablet mit NFC "
        "verwenden."));
    co_return;
}
