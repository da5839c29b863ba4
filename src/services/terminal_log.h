#pragma once

#include "config/terminal_settings.h"
#include "services/log_category.h"
#include "util/clock.h"

#include <QString>
#include <QStringList>

#include <functional>

/// The terminal's own log: one line per event, in one file per day
/// (`qvdazevodiro-YYYY-MM-DD.log`) or in one continuous file (`qvdazevodiro.log`).
///
/// The settings source is asked afresh on every operation, so the log always follows the
/// current settings. Nothing is kept between calls: each write opens the file, appends its
/// whole line in one unbuffered write and closes it again, so a crash loses no line that was
/// written. The log never fails its caller; a problem is printed to the debug output and
/// costs only the lines concerned.
class TerminalLog
{
public:
    using SettingsSource = std::function<TerminalSettings()>;

    explicit TerminalLog(SettingsSource settings, Clock clock = Clock());

    /// A log on the default settings with logging on and the given directory ("" for the
    /// default log directory), for places where the current settings must not matter.
    static TerminalLog fixed(const QString &directory, Clock clock = Clock());

    /// Appends one line to the current file (nothing when the log is not active).
    void write(LogCategory category, const QString &message, const QString &subject = {}) const;

    bool enabled() const;
    bool daily() const;
    QString directory() const;
    /// Logging is on and there is a directory to write to.
    bool isActive() const;
    /// The file the next line goes to, or "" when the log is not active.
    QString currentFile() const;
    /// The log's own files in the directory, newest day first (the continuous file before
    /// the daily ones). Independent of `enabled`.
    QStringList files() const;
    /// Deletes the log's own files; returns how many were deleted.
    int deleteAll() const;
    /// Deletes daily files last modified more than 90 days ago; the continuous file stays.
    void removeOldFiles() const;
    /// The last five error lines of the current file, newest first.
    QStringList lastErrors() const;

private:
    QString _currentFile(const TerminalSettings &settings, const QDate &day) const;

    SettingsSource _settings;
    Clock _clock;
};
