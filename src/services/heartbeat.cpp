#include "services/heartbeat.h"

#include "util/detached_work.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

Heartbeat::Heartbeat(
    SettingsSource settings, StateSource state, Report report, Clock clock, QObject *parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _state(std::move(state))
    , _report(std::move(report))
    , _clock(std::move(clock))
{
    _timer.setTimerType(Qt::CoarseTimer);
    connect(&_timer, &QTimer::timeout, this, &Heartbeat::beat);
    connect(&_writing, &QFutureWatcherBase::finished, this, &Heartbeat::_written);
}

void Heartbeat::start()
{
    _timer.stop();
    beat();
    _timer.start(interval);
}

void Heartbeat::stop()
{
    _timer.stop();
}

void Heartbeat::beat()
{
    const QString path = _settings().heartbeatPath().trimmed();
    if (path.isEmpty())
        return;
    if (_writing.isRunning()) {
        _settle(path, QStringLiteral("%1: der vorige Schreibvorgang hängt noch").arg(_writingPath));
        return;
    }
    const QByteArray text = _state().toJson(_clock.now()).toIndentedText(2);
    _writingPath = path;
    _writing.setFuture(DetachedWork::run([path, text] { return _write(path, text); }));
}

void Heartbeat::_written()
{
    const QFuture<std::optional<QString>> done = _writing.future();
    if (done.resultCount() > 0)
        _settle(_writingPath, done.result());
}

void Heartbeat::_settle(const QString &path, const std::optional<QString> &error)
{
    if (!error) {
        if (_lastOutcome == false)
            _report(QStringLiteral("Lebenszeichen wird wieder geschrieben: %1").arg(path));
        _lastOutcome = true;
    } else {
        if (_lastOutcome != false)
            _report(QStringLiteral("Lebenszeichen kann nicht geschrieben werden: %1").arg(*error));
        _lastOutcome = false;
    }
    Q_EMIT beaten();
}

std::optional<QString> Heartbeat::_write(const QString &path, const QByteArray &text)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(folder);

    // The text goes to a temporary file beside the target, which then replaces it. Flushed
    // first: commit() alone misses a write the disk refused and puts an empty file in place.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush()
        && file.commit())
        return std::nullopt;
    // On a full disk the direct write would only empty the file that is there.
    if (file.error() == QFileDevice::ResourceError)
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // Some shares refuse new files or renames over an existing one; the content still
    // arrives, at the price of a moment in which the file is incomplete.
    return _writeDirectly(path, text);
}

std::optional<QString> Heartbeat::_writeDirectly(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()
        || !file.flush())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
}
