/*
 * Backs the log viewer. It lists the terminal log's files, reads the selected file on a detached
 * thread into lines ordered newest first, and filters those lines for display. reload, select and
 * deleteAll all end in _load. _load numbers each read, so a result that arrives after a newer read
 * has started is discarded. Every change of state emits changed().
 */
#include "services/log_view.h"

#include "util/detached_work.h"

#include <QCoroSignal>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>

#include <algorithm>

LogView::LogView(TerminalLog log, QObject *parent)
    : QObject(parent)
    , _log(std::move(log))
{ }

QCoro::Task<void> LogView::reload()
{
    _files = _log.files();
    // The first listed file is taken as the newest. An empty list leaves nothing selected.
    _selected = _files.isEmpty() ? QString() : _files.constFirst();
    co_await _load();
}

QCoro::Task<void> LogView::select(QString path)
{
    _selected = path;
    co_await _load();
}

QCoro::Task<int> LogView::deleteAll()
{
    // Counted before the deletion is logged, so the number excludes the file that the log entry
    // itself may start.
    const int deleted = _log.deleteAll();
    _log.write(LogCategory::admin,
        QStringLiteral("Protokoll über die Einstellungen gelöscht (%1 Dateien)").arg(deleted));
    co_await reload();
    co_return deleted;
}

void LogView::setFilter(const QString &text)
{
    _filter = text;
    Q_EMIT changed();
}

QStringList LogView::visibleLines() const
{
    // A filter made only of spaces shows every line.
    const QString wanted = _filter.trimmed().toLower();
    if (wanted.isEmpty())
        return _lines;
    QStringList visible;
    for (const QString &line : _lines) {
        if (line.contains(wanted, Qt::CaseInsensitive))
            visible.append(line);
    }
    return visible;
}

QString LogView::copyText() const
{
    QStringList fileOrder = visibleLines();
    // visibleLines are newest first; reversing them restores the file's order for pasting.
    std::reverse(fileOrder.begin(), fileOrder.end());
    return fileOrder.join(QLatin1Char('\n'));
}

LogView::Tone LogView::toneOf(const QString &line)
{
    // The order of these checks decides the tone: a line holding both FEHLER and BUCHUNG is shown
    // as an error.
    if (line.contains(QLatin1String("FEHLER")))
        return Tone::error;
    if (line.contains(QLatin1String("BUCHUNG")))
        return Tone::punch;
    if (line.contains(QLatin1String("ADMIN")))
        return Tone::admin;
    return Tone::plain;
}

QCoro::Task<void> LogView::_load()
{
    // Each call takes a new number before any await. A later reload or select raises the number,
    // so this read is dropped at the check below.
    const quint64 number = ++_readNumber;
    // With nothing selected, the number is still raised, so any earlier read that is still running
    // is discarded when it arrives.
    if (_selected.isEmpty()) {
        _lines.clear();
        _loading = false;
        _error.reset();
        Q_EMIT changed();
        co_return;
    }
    _loading = true;
    _error.reset();
    Q_EMIT changed();

    // Detects whether the view was destroyed during the read; if it was, its members must not be
    // touched afterwards.
    QPointer<LogView> self(this);
    const QString path = _selected;
    const QFuture<Read> reading = DetachedWork::run([path] { return _readNewestFirst(path); });
    // A read that has already finished is used at once; otherwise a local watcher waits for it.
    if (!reading.isFinished()) {
        QFutureWatcher<Read> watcher;
        watcher.setFuture(reading);
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    }
    // An overtaken read is dropped silently, because the newer read now owns _lines, _loading and
    // _error.
    if (!self || number != _readNumber)
        co_return;
    const Read read = reading.result();
    _lines = read.lines;
    _error = read.error;
    _loading = false;
    Q_EMIT changed();
}

LogView::Read LogView::_readNewestFirst(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { {},
            QStringLiteral("Die Datei konnte nicht gelesen werden: %1").arg(file.errorString()) };
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { {},
            QStringLiteral("Die Datei konnte nicht gelesen werden: %1").arg(file.errorString()) };
    // Decoded as UTF-8. A line ending in CRLF keeps its carriage return until the loop below chops
    // it.
    QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    // A final line feed ends the last line; it starts no empty one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    std::reverse(lines.begin(), lines.end());
    return { lines, std::nullopt };
}
