#pragma once

#include "services/terminal_log.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

/// What the log viewer shows of a terminal log: its files, the one selected, that file's
/// lines newest first, and the filter over them. A change notifier: every change of what
/// is shown emits `changed()`.
///
/// A file is read whole, on a thread of its own, so that a long continuous file or a slow
/// share does not stop the screen; a read that was overtaken by another selection is
/// dropped when it arrives.
class LogView : public QObject
{
    Q_OBJECT

public:
    /// How a line is coloured.
    enum class Tone { error, punch, admin, plain };

    explicit LogView(TerminalLog log, QObject *parent = nullptr);

    /// Lists the files anew, selects the newest and reads it.
    QCoro::Task<void> reload();
    /// Selects a file of the list and reads it.
    QCoro::Task<void> select(QString path);
    /// Deletes every file of the log, writes the deletion into the log (which starts a new
    /// file at once while logging is on) and lists the files anew; the number deleted.
    QCoro::Task<int> deleteAll();
    void setFilter(const QString &text);

    const TerminalLog &log() const { return _log; }
    /// The log's files, newest first.
    const QStringList &files() const { return _files; }
    /// The selected file, "" for none.
    const QString &selected() const { return _selected; }
    /// Every line of the selected file, newest first.
    const QStringList &lines() const { return _lines; }
    /// The lines that hold the filter text, whatever its case; all for an empty filter.
    QStringList visibleLines() const;
    /// The visible lines oldest first, one per line, for the clipboard.
    QString copyText() const;
    const QString &filter() const { return _filter; }
    bool loading() const { return _loading; }
    /// "Die Datei konnte nicht gelesen werden: {error}", or none.
    const std::optional<QString> &error() const { return _error; }

    /// A line with "FEHLER" is an error, else one with "BUCHUNG" a booking, else one with
    /// "ADMIN" an administrator action, wherever the word stands in the line.
    static Tone toneOf(const QString &line);

Q_SIGNALS:
    void changed();

private:
    struct Read
    {
        QStringList lines;
        std::optional<QString> error;
    };
    static Read _readNewestFirst(const QString &path);
    QCoro::Task<void> _load();

    TerminalLog _log;
    QStringList _files;
    QString _selected;
    QStringList _lines;
    QString _filter;
    bool _loading = true;
    std::optional<QString> _error;
    /// Counts the reads started, so that only the latest one is applied.
    quint64 _readNumber = 0;
};
