/*
 * Checks periodically whether a newer terminal version has been published and keeps the outcome as
 * a state, a manifest and a message. The timer and start() launch detached check() runs. Each run
 * reads the feed setting, fetches the text over HTTP(S) or from a file on a worker thread, parses
 * it as a manifest and compares its version with the terminal's own. _set stores the outcome and
 * emits changed() only when something differs. A file read that runs past its time limit stays in
 * _reading, so a later check of the same path waits on it instead of starting a second read.
 */
#include "services/update_check.h"

#include "util/detached_task.h"
#include "util/detached_work.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QFile>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>

#include <memory>

namespace {

/// The body in the character set the answer declares; UTF-8 when it declares none or one
/// that is not known.
QString decodeBody(const QByteArray &body, const QString &contentType)
{
    // Walks the semicolon-separated parameters of the Content-Type header. Example: for
    // text/plain; charset="ISO-8859-1", dropping the eight characters of charset= and then the
    // quotes leaves ISO-8859-1. If the decoder does not know a name, the loop moves on to the next
    // parameter; UTF-8 is the fallback.
    for (const QString &parameter : contentType.split(QLatin1Char(';'))) {
        const QString trimmed = parameter.trimmed();
        if (!trimmed.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive))
            continue;
        QString name = trimmed.mid(8).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"'))
            && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

} // namespace

UpdateCheck::UpdateCheck(SettingsSource settings, VersionSource ownVersion, QObject *parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _ownVersion(std::move(ownVersion))
{
    // Coarse precision is enough for a six-hour period.
    _timer.setTimerType(Qt::VeryCoarseTimer);
    // Each timeout starts a detached check, and nothing here waits for it to finish.
    connect(&_timer, &QTimer::timeout, this, [this] { DetachedTask::run(check()); });
}

void UpdateCheck::start()
{
    // The first check runs at once rather than after the first interval.
    DetachedTask::run(check());
    _timer.start(checkInterval);
}

QCoro::Task<void> UpdateCheck::check()
{
    // Settings are read anew on every check, so a changed feed address takes effect on the next
    // run. An empty address switches the check off.
    const QString source = _settings().updateFeedUrl().trimmed();
    if (source.isEmpty()) {
        _set(UpdateState::off, std::nullopt, std::nullopt);
        co_return;
    }

    // The object may be destroyed while the fetch is awaited. In that case the guard ends the
    // coroutine without touching any member.
    QPointer<UpdateCheck> self(this);
    const Fetched fetched = co_await _fetch(source);
    if (!self)
        co_return;
    if (!fetched.text) {
        _set(UpdateState::unknown, std::nullopt,
            QStringLiteral("Versionsdatei nicht lesbar: %1").arg(fetched.error));
        co_return;
    }
    const std::optional<UpdateManifest> manifest = UpdateManifest::tryParse(*fetched.text);
    if (!manifest) {
        _set(UpdateState::unknown, std::nullopt,
            QStringLiteral("Die Versionsdatei enthält keine lesbare Version."));
        co_return;
    }
    // The own version is parsed only after the manifest, so when the own version is unknown the
    // manifest is still stored along with the message.
    const std::optional<AppVersion> own = AppVersion::tryParse(_ownVersion());
    if (!own) {
        _set(UpdateState::unknown, manifest, QStringLiteral("Eigene Version unbekannt."));
        co_return;
    }
    // Only a strictly greater published version counts as available; an equal or older one counts
    // as current.
    _set(manifest->version > *own ? UpdateState::available : UpdateState::current, manifest,
        std::nullopt);
}

void UpdateCheck::dispose()
{
    _timer.stop();
    // Disconnects every receiver of changed(). A later check can still update the state, but it
    // notifies nobody.
    disconnect(this, &UpdateCheck::changed, nullptr, nullptr);
}

QString UpdateCheck::summary() const
{
    switch (_state) {
    case UpdateState::off:
        return QStringLiteral("Keine Versionsdatei hinterlegt.");
    case UpdateState::current:
        return QStringLiteral("Dieses Terminal ist auf dem neuesten Stand.");
    case UpdateState::available: {
        QString text = QStringLiteral("Version %1 ist veröffentlicht.")
                           .arg(_manifest ? _manifest->version.toString() : QString());
        if (_manifest && !_manifest->notes.isEmpty())
            text += QLatin1Char(' ') + _manifest->notes;
        return text;
    }
    case UpdateState::unknown:
        break;
    }
    // unknown with no message is the initial state, before any check has finished.
    return _message.value_or(QStringLiteral("Noch nicht nachgesehen."));
}

QCoro::Task<UpdateCheck::Fetched> UpdateCheck::_fetch(QString source)
{
    const QString lower = source.toLower();
    // The scheme test ignores case; any other source is treated as a file path.
    if (lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://")))
        co_return co_await _download(source);
    co_return co_await _readInBackground(source);
}

QCoro::Task<UpdateCheck::Fetched> UpdateCheck::_download(QString address)
{
    // StrictMode rejects a malformed address before any request is made.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        co_return Fetched{ std::nullopt, QStringLiteral("ungültige Adresse %1").arg(address) };

    // A client of its own per check, declared before the reply so that it outlives it.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // The reply is declared after the manager, so it is destroyed first and never outlives it.
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    // waitForFinished returns false when fetchTimeout runs out first; the reply is then aborted.
    if (!co_await qCoro(reply.get()).waitForFinished(fetchTimeout)) {
        reply->abort();
        co_return Fetched{ std::nullopt,
            QStringLiteral("keine Antwort innerhalb von %1 Sekunden").arg(fetchTimeout.count()) };
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An invalid status means no HTTP answer arrived, so the network error text is reported
    // instead.
    if (!status.isValid())
        co_return Fetched{ std::nullopt, reply->errorString() };
    // Only status 200 counts; any other status becomes an error message carrying its code.
    if (status.toInt() != 200)
        co_return Fetched{ std::nullopt, QStringLiteral("HTTP %1").arg(status.toInt()) };
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    co_return Fetched{ decodeBody(reply->readAll(), contentType), QString() };
}

QCoro::Task<UpdateCheck::Fetched> UpdateCheck::_readInBackground(QString path)
{
    // A new read starts when none is running or when the path has changed. Otherwise the read
    // still running from an earlier check is awaited again.
    if (!_reading.isRunning() || path != _readingPath) {
        _readingPath = path;
        _reading = DetachedWork::run([path] { return _readFile(path); });
    }
    // The watcher belongs to this wait, so a check that outlives its owner still ends.
    const QFuture<Fetched> reading = _reading;
    QFutureWatcher<Fetched> watcher;
    watcher.setFuture(reading);
    // A read that has already finished needs no wait.
    if (!reading.isFinished()) {
        const std::chrono::milliseconds limit = fetchTimeout;
        // The timed wait gives an empty result on timeout, while the read itself keeps running in
        // the background.
        const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished, limit);
        if (!finished) {
            co_return Fetched{ std::nullopt,
                QStringLiteral("%1: keine Antwort innerhalb von %2 Sekunden")
                    .arg(path)
                    .arg(fetchTimeout.count()) };
        }
    }
    co_return reading.result();
}

// Runs on the worker thread and uses nothing of the object. File contents are always decoded as
// UTF-8.
UpdateCheck::Fetched UpdateCheck::_readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fetched{ std::nullopt, QStringLiteral("%1: %2").arg(path, file.errorString()) };
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fetched{ std::nullopt, QStringLiteral("%1: %2").arg(path, file.errorString()) };
    return Fetched{ QString::fromUtf8(content), QString() };
}

void UpdateCheck::_set(
    UpdateState state, std::optional<UpdateManifest> manifest, std::optional<QString> message)
{
    const auto versionOf = [](const std::optional<UpdateManifest> &m) {
        return m ? std::optional<AppVersion>(m->version) : std::nullopt;
    };
    // Computed before the members change. Only the manifest's version is compared, so a change in
    // the notes alone emits nothing.
    const bool changedSomething
        = state != _state || versionOf(manifest) != versionOf(_manifest) || message != _message;
    _state = state;
    _manifest = std::move(manifest);
    _message = std::move(message);
    if (changedSomething)
        Q_EMIT changed();
}
