#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// The punches that left the queue since its stored list was last written, one line each, in
/// a file of its own in the terminal's folder (beside the preferences in a profile).
///
/// A sending run appends a line per punch instead of rewriting the whole preferences store,
/// so that a killed run neither loses nor repeats what it had finished. Each line is written
/// with one unbuffered write and is therefore either on file whole or not at all once the
/// process dies; only a crash of the machine can cut off the last one, which is then left out.
class PunchJournal
{
public:
    static QString filePath();

    /// Appends one line; `line` holds no line break. False, with a debug line, when it could
    /// not be written.
    [[nodiscard]] bool append(const QByteArray &line) const;
    /// The complete lines, oldest first; none when there is no journal.
    QList<QByteArray> lines() const;
    /// Removes the journal. False, with a debug line, when it is still there.
    [[nodiscard]] bool clear() const;
};
