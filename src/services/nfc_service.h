#pragma once

#include "config/terminal_settings.h"
#include "services/badge_data.h"
#include "services/nfc_status.h"
#include "services/terminal_log.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

class PcscReaderThread;

/// The terminal's access to NFC tokens through PC/SC readers: status, reading for
/// identification and writing a staff number onto a token. The readers are watched on a
/// thread of their own, started with the first call; the calling thread never waits for a
/// token. Badge readers that type like a keyboard need no service; the terminal screen reads
/// their keys.
class NfcService : public QObject
{
    Q_OBJECT

public:
    using SettingsSource = std::function<TerminalSettings()>;

    /// How long a write waits for a token to be laid on.
    static constexpr std::chrono::seconds writeWaitTime{ 20 };

    NfcService(SettingsSource settings, TerminalLog log, QObject *parent = nullptr);
    ~NfcService() override;

    /// `ready` with a reader and `nfcEnabled`, `disabled` with a reader and the setting off,
    /// `unavailable` without a reader (or without the PC/SC service), `unsupportedPlatform`
    /// where the terminal was built without PC/SC.
    QCoro::Task<NfcStatus> checkStatus();
    /// Whether reading started; the NFC indicator is shown only then. Reading stops when the
    /// status is no longer `ready`.
    QCoro::Task<bool> startReading();
    bool isReading() const { return _reading; }
    /// Whether a token can be written here: a reader is attached, whether or not the setting
    /// lets it identify.
    QCoro::Task<bool> canWrite();
    void stopReading() { _reading = false; }
    /// Throws NfcWriteException when the token cannot be written.
    QCoro::Task<void> writeBadge(BadgeData data);

Q_SIGNALS:
    /// A token with badge data was laid on while reading: once per lay-on.
    void badgeRead(const BadgeData &badge);
    /// A reader came or went, or the service started or stopped: the status may differ.
    void readersChanged();
    /// Internal: a write ended; `outcome` is a `Type2Tag::Outcome`, -1 when no token came.
    void writeEnded(int outcome, const QString &detail);

private:
    void _ensureWatching();
    NfcStatus _status() const;
    void _onReaders(bool serviceRunning, const QStringList &readers);
    void _onTag(const QString &reader, const QByteArray &uid, const QByteArray &area, int outcome,
        const QString &detail);

    SettingsSource _settings;
    TerminalLog _log;
    PcscReaderThread *_thread = nullptr;
    bool _known = false;
    bool _serviceRunning = false;
    QStringList _readers;
    bool _reading = false;
    bool _writing = false;
};
