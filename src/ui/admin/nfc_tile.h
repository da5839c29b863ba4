#pragma once

#include "services/nfc_service.h"
#include "services/nfc_status.h"

#include <QCoroTask>
#include <QWidget>

class QCheckBox;
class QLabel;

/// "NFC-Anmeldung" on the settings page: the switch, which can be used only while a reader
/// is there, and a line on what the device offers. Until the terminal's NFC service has
/// answered, the status is `unsupportedPlatform`.
class NfcTile : public QWidget
{
    Q_OBJECT

public:
    /// `service` is the terminal's and must outlive the tile.
    NfcTile(NfcService &service, bool enabled, QWidget *parent = nullptr);

    /// The page's value; kept as it is while the reader is not ready.
    bool enabled() const { return _enabled; }
    void setEnabledValue(bool enabled);
    NfcStatus status() const { return _status; }
    void setStatus(NfcStatus status);

Q_SIGNALS:
    void changed(bool enabled);

private:
    QCoro::Task<void> _readStatus();
    void _refresh();
    bool _readerThere() const;

    NfcService &_service;
    NfcStatus _status = NfcStatus::unsupportedPlatform;
    bool _enabled;
    QLabel *_icon;
    QCheckBox *_switch;
    QLabel *_subtitle;
};
