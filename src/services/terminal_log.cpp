/*
 * Writes one line per event into a log file chosen from the current settings and date, and lists,
 * deletes, ages out and scans those files. Each operation first asks the settings source and the
 * clock, and _currentFile turns them into a path, which is empty while logging is off or no
 * directory is set. write builds the line with composeLine and appends it in one unbuffered write.
 * files feeds deleteAll, and lastErrors finds error lines by the same column text that columns
 * writes. Failures and caught exceptions become qWarning output or an empty result rather than
 * reaching the caller.
 */
#include "services/terminal_log.h"

#include "util/line_append.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace {

const QString kPrefix = QStringLiteral("qvdazevodiro");
const QString kSuffix = QStringLiteral(".log");
const QString kContinuousName = QStringLiteral("qvdazevodiro.log");
// 90 days × 86,400 seconds = 7,776,000.
constexpr qint64 kRetentionSeconds = 7'776'000;
// leftJustified pads but does not cut, so a tag longer than 8 characters widens its column instead
// of being shortened.
constexpr qsizetype kTagWidth = 8;
constexpr qsizetype kSubjectWidth = 28;
constexpr qsizetype kLastErrorCount = 5;

// Matches the continuous name as well as every daily name, so callers that must spare the
// continuous file have to check for it themselves.
bool isOwnFile(const QString &name)
{
    return name.startsWith(kPrefix) && name.endsWith(kSuffix);
}

QString two(int n)
{
    // Pads to two digits, e.g. 7 gives "07"; a value of 100 or more is kept whole.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Year Y, month 3, day 9 gives "qvdazevodiro-Y-03-09.log". Zero-padding keeps the names sortable
// as text, which files() relies on.
QString fileName(bool daily, const QDate &day)
{
    if (!daily)
        return kContinuousName;
    return kPrefix + QLatin1Char('-') + QString::number(day.year()) + QLatin1Char('-')
        + two(day.month()) + QLatin1Char('-') + two(day.day()) + kSuffix;
}

QString columns(LogCategory category)
{
    // Two spaces, the tag padded to 8, then two spaces. lastErrors searches for exactly this text,
    // so any change here also stops it from finding error lines written in the old layout.
    return QStringLiteral("  ") + tag(category).leftJustified(kTagWidth) + QStringLiteral("  ");
}

QByteArray composeLine(
    const QDateTime &now, LogCategory category, const QString &subject, const QString &message)
{
    const QDate day = now.date();
    const QTime time = now.time();
    QString line;
    // Only a size hint for the allocation; a longer line still grows as needed.
    line.reserve(64 + subject.size() + message.size());
    line += QString::number(day.year()) + QLatin1Char('-') + two(day.month()) + QLatin1Char('-')
        + two(day.day()) + QLatin1Char(' ') + two(time.hour()) + QLatin1Char(':')
        + two(time.minute()) + QLatin1Char(':') + two(time.second());
    line += columns(category);
    line += subject.leftJustified(kSubjectWidth);
    line += QStringLiteral("  ");
    line += message;
    line += QLatin1Char('\n');
    return line.toUtf8();
}

bool openForAppend(QFile &file)
{
    // Unbuffered: the whole line goes to the system in one write, so lines of two writers
    // never mix and nothing waits in memory.
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool active(const TerminalSettings &settings)
{
    // Both conditions are needed: an enabled log with no effective directory writes nothing.
    return settings.logEnabled() && !settings.effectiveLogDirectory().isEmpty();
}

} // namespace

TerminalLog::TerminalLog(SettingsSource settings, Clock clock)
    : _settings(std::move(settings))
    , _clock(std::move(clock))
{ }

TerminalLog TerminalLog::fixed(const QString &directory, Clock clock)
{
    // The settings are captured by value, so this log ignores every later change to the terminal's
    // settings.
    const TerminalSettings settings
        = TerminalSettings::defaults().withLogDirectory(directory).withLogEnabled(true);
    return TerminalLog([settings] { return settings; }, std::move(clock));
}

void TerminalLog::write(LogCategory category, const QString &message, const QString &subject) const
{
    try {
        // Settings and time are read once, so the path and the timestamp refer to the same moment.
        // A line written just before midnight therefore goes into the file named for its own date.
        const TerminalSettings settings = _settings();
        const QDateTime now = _clock.now();
        const QString path = _currentFile(settings, now.date());
        // An empty path means the log is not active; the line is dropped silently.
        if (path.isEmpty())
            return;
        const QByteArray line = composeLine(now, category, subject, message);
        QFile file(path);
        // The directory is created only when the file cannot be opened, so a running log
        // costs one open per line and no look at the directory.
        if (!openForAppend(file)) {
            // mkpath also creates missing parent directories; only the second open decides whether
            // the line is written.
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (!openForAppend(file)) {
                qWarning().noquote() << QStringLiteral("Protokoll nicht schreibbar: %1: %2")
                                            .arg(path, file.errorString());
                return;
            }
        }
        // If the append fails, the line is lost and only the warning remains.
        if (const std::optional<QString> error = LineAppend::write(file, line)) {
            qWarning().noquote()
                << QStringLiteral("Protokoll nicht schreibbar: %1: %2").arg(path, *error);
        }
    } catch (const std::exception &e) {
        qWarning().noquote()
            << QStringLiteral("Protokoll nicht schreibbar: %1").arg(QString::fromUtf8(e.what()));
    }
}

bool TerminalLog::enabled() const
{
    return _settings().logEnabled();
}

bool TerminalLog::daily() const
{
    return _settings().logDaily();
}

QString TerminalLog::directory() const
{
    return _settings().effectiveLogDirectory();
}

bool TerminalLog::isActive() const
{
    return active(_settings());
}

QString TerminalLog::currentFile() const
{
    return _currentFile(_settings(), _clock.now().date());
}

QString TerminalLog::_currentFile(const TerminalSettings &settings, const QDate &day) const
{
    // Logging switched off yields no directory, and therefore no file, even when a directory is
    // configured.
    const QString directory = settings.logEnabled() ? settings.effectiveLogDirectory() : QString();
    if (directory.isEmpty())
        return QString();
    // With logDaily off the day is ignored, and every line goes to the continuous file.
    return QDir(directory).filePath(fileName(settings.logDaily(), day));
}

QStringList TerminalLog::files() const
{
    try {
        const QString path = _settings().effectiveLogDirectory();
        if (path.isEmpty())
            return {};
        const QFileInfo info(path);
        // A missing path, or a path that is a plain file, returns an empty list without a warning;
        // only an unreadable directory is reported.
        if (!info.isDir())
            return {};
        if (!info.isReadable()) {
            qWarning().noquote() << QStringLiteral(
                "Protokollverzeichnis nicht lesbar: %1: keine Leseberechtigung")
                                        .arg(path);
            return {};
        }
        const QDir directory(path);
        QStringList result;
        const QStringList names = directory.entryList(QDir::Files);
        for (const QString &name : names) {
            if (isOwnFile(name))
                result.append(directory.filePath(name));
        }
        // All paths share one directory, so they sort by name. '.' sorts after '-', so in
        // descending order the continuous file comes first, followed by the daily files, newest
        // date first.
        std::sort(result.begin(), result.end(), std::greater<>());
        return result;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Protokollverzeichnis nicht lesbar: %1")
                                    .arg(QString::fromUtf8(e.what()));
        return {};
    }
}

int TerminalLog::deleteAll() const
{
    int count = 0;
    // Uses files(), so even with logging off it deletes only the log's own files in the effective
    // directory. A file that cannot be removed is reported and skipped, and the rest are still
    // tried.
    const QStringList paths = files();
    for (const QString &path : paths) {
        QFile file(path);
        if (file.remove()) {
            ++count;
        } else {
            qWarning().noquote() << QStringLiteral("Protokolldatei nicht löschbar (%1): %2")
                                        .arg(path, file.errorString());
        }
    }
    return count;
}

void TerminalLog::removeOldFiles() const
{
    const auto fail
        = [](const QString &error) {
              qWarning().noquote()
                  << QStringLiteral("Alte Protokolldateien nicht aufräumbar: %1").arg(error);
          };
    try {
        const TerminalSettings settings = _settings();
        // Files are aged out only in daily mode on an active log, so in continuous mode nothing is
        // ever deleted here.
        if (!active(settings) || !settings.logDaily())
            return;
        // Anything last modified before this instant, 90 days back from now, is removed.
        const QDateTime threshold = _clock.now().addSecs(-kRetentionSeconds);
        const QString path = settings.effectiveLogDirectory();
        if (!QFileInfo(path).isDir())
            return;
        QDirIterator entries(path, QDir::Files);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo entry = entries.fileInfo();
            const QString name = entry.fileName();
            // isOwnFile also accepts the continuous file, so it is excluded here by name.
            if (!isOwnFile(name) || name == kContinuousName)
                continue;
            // The age comes from the modification time, never from the date in the name.
            const QDateTime modified = entry.lastModified();
            if (!modified.isValid()) {
                fail(QStringLiteral("%1: Änderungszeit nicht lesbar").arg(entry.filePath()));
                // The first unreadable time or failed removal ends the whole sweep; the files
                // after it wait for the next call.
                return;
            }
            // A file modified exactly at the threshold is kept; only files strictly older are
            // removed.
            if (modified >= threshold)
                continue;
            QFile file(entry.filePath());
            if (!file.remove()) {
                fail(QStringLiteral("%1: %2").arg(entry.filePath(), file.errorString()));
                return;
            }
        }
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
}

QStringList TerminalLog::lastErrors() const
{
    try {
        // Only the current file is searched, so in daily mode errors from earlier days never
        // appear.
        const QString path = currentFile();
        if (path.isEmpty())
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray content = file.readAll();
        const QByteArray marker = columns(LogCategory::error).toUtf8();

        QStringList result;
        // Walk the lines from the last to the first; a final line feed ends the last line.
        qsizetype end = content.endsWith('\n') ? content.size() - 1 : content.size();
        while (end >= 0 && result.size() < kLastErrorCount) {
            // For the first line, end - 1 would be -1, which lastIndexOf takes as "search from the
            // end of the array", hence the special case. Trace for "a\nb\n": end 3, start 2, line
            // "b"; then end 1, start 0, line "a"; then end -1 stops the loop.
            const qsizetype start = end == 0 ? 0 : content.lastIndexOf('\n', end - 1) + 1;
            const QByteArrayView line(content.constData() + start, end - start);
            if (line.contains(marker))
                result.append(QString::fromUtf8(line));
            // start - 1 is the line feed before this line, or -1 after the first line, which ends
            // the loop.
            end = start - 1;
        }
        return result;
    } catch (const std::exception &) {
        return {};
    }
}
