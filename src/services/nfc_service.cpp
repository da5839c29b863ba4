/*
 * Connects the terminal to NFC readers over PC/SC when built with it. A reader thread is created
 * on first need and reports readers, read tags and write outcomes back through signals.
 * checkStatus starts that thread and waits briefly for its first reader report. The status then
 * combines whether the service runs, which readers exist and the nfcEnabled setting. Read tags
 * become badgeRead only while reading is switched on and no write is running. writeBadge hands
 * encoded data to the thread and turns the numeric outcome into a log line and an
 * NfcWriteException. Without PC/SC the status is unsupportedPlatform and writing always throws.
 */
#include "services/nfc_service.h"

#include "services/badge_tag_format.h"
#include "services/log_category.h"
#include "services/nfc_write_exception.h"

#ifdef QV_HAS_PCSC
#include "platform/pcsc_reader_thread.h"
#endif

#include <QCoroSignal>
#include <QPointer>

namespace {

const QString noReaderText = QStringLiteral(
    "Kein NFC-Lesegerät angeschlossen. Bitte das Lesegerät anschließen und erneut versuchen.");

/// How long the first report of the reader thread may take; it usually takes milliseconds.
constexpr std::chrono::seconds firstReportTime{ 5 };

} // namespace

NfcService::NfcService(SettingsSource settings, TerminalLog log, QObject *parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _log(std::move(log))
{ }

NfcService::~NfcService() = default;

void NfcService::_ensureWatching()
{
#ifdef QV_HAS_PCSC
    if (_thread) {
        return;
    }
    // The thread is given a predicate that becomes true once the area read so far no longer parses
    // as incomplete badge data.
    _thread = new PcscReaderThread(
        [](const QByteArray &area) { return !BadgeTagFormat::parse(area).incomplete; }, this);
    connect(_thread, &PcscReaderThread::readersChanged, this, &NfcService::_onReaders);
    connect(_thread, &PcscReaderThread::tagRead, this, &NfcService::_onTag);
    connect(_thread, &PcscReaderThread::writeFinished, this, &NfcService::writeEnded);
    // A write timeout is passed on through writeEnded as outcome -1 with its own detail text, so
    // the wait in writeBadge also ends in that case.
    connect(_thread, &PcscReaderThread::writeTimedOut, this,
        [this] { Q_EMIT writeEnded(-1, QStringLiteral("kein Token aufgelegt")); });
    _thread->start();
#endif
}

NfcStatus NfcService::_status() const
{
#ifdef QV_HAS_PCSC
    // Without a running service, or without any reader, the status is unavailable, even when NFC
    // is switched off in the settings.
    if (!_serviceRunning || _readers.isEmpty()) {
        return NfcStatus::unavailable;
    }
    // The settings are read anew on each call, so a change of nfcEnabled takes effect without a
    // restart.
    return _settings().nfcEnabled() ? NfcStatus::ready : NfcStatus::disabled;
#else
    return NfcStatus::unsupportedPlatform;
#endif
}

QCoro::Task<NfcStatus> NfcService::checkStatus()
{
    _ensureWatching();
#ifdef QV_HAS_PCSC
    // Only calls made before the first report wait, for up to firstReportTime. If no report comes
    // in time, the empty reader list yields unavailable.
    if (!_known) {
        QPointer<NfcService> self(this);
        co_await qCoro(this, &NfcService::readersChanged, firstReportTime);
        // The service may have been destroyed while waiting; in that case none of its members is
        // read.
        if (!self) {
            co_return NfcStatus::unavailable;
        }
    }
#endif
    co_return _status();
}

QCoro::Task<bool> NfcService::startReading()
{
    QPointer<NfcService> self(this);
    const NfcStatus status = co_await checkStatus();
    if (!self) {
        co_return false;
    }
    // Reading is switched on only when the status is ready; any other status switches it off.
    _reading = status == NfcStatus::ready;
    co_return _reading;
}

QCoro::Task<bool> NfcService::canWrite()
{
    const NfcStatus status = co_await checkStatus();
    // Writing is allowed while NFC reading is switched off in the settings, as long as a reader is
    // present.
    co_return status == NfcStatus::ready || status == NfcStatus::disabled;
}

void NfcService::_onReaders(bool serviceRunning, const QStringList &readers)
{
    // Repeated identical reports are ignored, so neither the log nor readersChanged repeats.
    if (_known && serviceRunning == _serviceRunning && readers == _readers) {
        return;
    }
    // A report with the service down is logged every time it differs from the last one. A change
    // of the reader list is logged only while the service runs.
    if (!serviceRunning) {
        _log.write(LogCategory::system, QStringLiteral("NFC: PC/SC-Dienst nicht erreichbar"));
    } else if (readers != _readers) {
        _log.write(LogCategory::system,
            readers.isEmpty() ? QStringLiteral("NFC: kein Lesegerät angeschlossen")
                              : QStringLiteral("NFC-Lesegerät: %1").arg(readers.join(u", ")));
    }
    _known = true;
    _serviceRunning = serviceRunning;
    _readers = readers;
    // Losing the reader or the setting stops reading. Nothing here switches reading back on; only
    // the next startReading does.
    if (_status() != NfcStatus::ready) {
        _reading = false;
    }
    Q_EMIT readersChanged();
}

void NfcService::_onTag(const QString &reader, const QByteArray &uid, const QByteArray &area,
    int outcome, const QString &detail)
{
    // Tags that arrive during a write or while reading is off are dropped, so the token being
    // written is not taken as a login.
    if (!_reading || _writing || !_settings().nfcEnabled()) {
        return;
    }
    // The UID in hex names the token in log lines; an empty UID is logged simply as "Token".
    const QString token = uid.isEmpty()
        ? QStringLiteral("Token")
        : QStringLiteral("Token %1").arg(QString::fromLatin1(uid.toHex()));
    // Any nonzero outcome from the thread means the tag could not be read. It is logged and not
    // signalled.
    if (outcome != 0) {
        _log.write(LogCategory::identify,
            QStringLiteral("%1 an %2 nicht lesbar: %3").arg(token, reader, detail));
        return;
    }
    const BadgeTagFormat::Reading reading = BadgeTagFormat::parse(area);
    if (!reading.badge) {
        _log.write(LogCategory::identify,
            QStringLiteral("%1 ohne gültige Ausweisdaten ignoriert: %2")
                .arg(token, reading.problem));
        return;
    }
    Q_EMIT badgeRead(*reading.badge);
}

QCoro::Task<void> NfcService::writeBadge(BadgeData data)
{
#ifdef QV_HAS_PCSC
    QPointer<NfcService> self(this);
    const NfcStatus status = co_await checkStatus();
    if (!self) {
        co_return;
    }
    // Only unavailable stops the write here; a disabled NFC setting still allows writing.
    if (status == NfcStatus::unavailable) {
        throw NfcWriteException(noReaderText);
    }
    // Set before the request, so that _onTag ignores tags while the token is being written.
    _writing = true;
    _thread->requestWrite(BadgeTagFormat::encode(data), BadgeTagFormat::blankHead(), writeWaitTime);
    // Waits without a timeout of its own; the thread's writeTimedOut also ends this wait through
    // writeEnded.
    const auto [outcome, detail] = co_await qCoro(this, &NfcService::writeEnded);
    if (!self) {
        co_return;
    }
    _writing = false;
    if (outcome == 0) {
        _log.write(LogCategory::admin,
            QStringLiteral("NFC-Token beschrieben: Personalnummer %1").arg(data.persnr()));
        co_return;
    }
    _log.write(LogCategory::error, QStringLiteral("NFC-Token nicht beschrieben: %1").arg(detail));
    // Outcomes with specific advice throw here; all others fall through to the two generic
    // messages below.
    switch (static_cast<Type2Tag::Outcome>(outcome)) {
    case Type2Tag::Outcome::removed:
        throw NfcWriteException(QStringLiteral(
            "Das Token wurde zu früh entfernt. Bitte erneut auflegen und ruhig halten, bis die "
            "Meldung erscheint."));
    case Type2Tag::Outcome::writeProtected:
        throw NfcWriteException(
            QStringLiteral("Das Token ist schreibgeschützt und kann nicht beschrieben werden."));
    case Type2Tag::Outcome::tooSmall:
        throw NfcWriteException(QStringLiteral("Das Token ist zu klein für die Ausweisdaten."));
    case Type2Tag::Outcome::unsupported:
        throw NfcWriteException(QStringLiteral(
            "Dieses Token wird nicht unterstützt. Bitte ein NFC-Token vom Typ NTAG213, NTAG215 "
            "oder NTAG216 verwenden."));
    case Type2Tag::Outcome::ok:
    case Type2Tag::Outcome::failed:
        break;
    }
    // A negative outcome that matched no case above is reported as no token found.
    if (outcome < 0) {
        throw NfcWriteException(QStringLiteral(
            "Kein Token erkannt. Bitte das Token an das Lesegerät halten und erneut versuchen."));
    }
    throw NfcWriteException(
        QStringLiteral("Das Token konnte nicht beschrieben werden. Bitte erneut versuchen."));
#else
    Q_UNUSED(data);
    throw NfcWriteException(QStringLiteral(
        "Dieses Gerät kann keine NFC-Token beschreiben. Bitte ein Android-Tablet mit NFC "
        "verwenden."));
    co_return;
#endif
}
