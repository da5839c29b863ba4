#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

/// Appending a line to a file that is open for unbuffered appending, whole or not at all.
namespace LineAppend {

/// Writes `line` (with its line break) in one write; none on success, else the error. A
/// write that a full disk cut short is taken back, so that the next line does not continue
/// the cut-off one.
inline std::optional<QString> write(QFile &file, const QByteArray &line)
{
    const qint64 written = file.write(line);
    if (written == line.size())
        return std::nullopt;
    if (written <= 0)
        return file.errorString();
    // A short write sets no error of its own.
    const QString error
        = QStringLiteral("nur %1 von %2 Bytes geschrieben").arg(written).arg(line.size());
    (void)file.resize(file.size() - written);
    return error;
}

} // namespace LineAppend
