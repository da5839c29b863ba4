#include "services/punch_journal.h"

#include "platform/app_paths.h"
#include "util/line_append.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

void warnUnwritable(const QFile &file, const QString &error)
{
    qWarning().noquote() << QStringLiteral("Wartende Buchungen nicht speicherbar: %1: %2")
                                .arg(file.fileName(), error);
}

void warnUnwritable(const QFile &file)
{
    warnUnwritable(file, file.errorString());
}

bool openForAppending(QFile &file)
{
    // Unbuffered: the line goes to the system in one write, not at some later flush.
    constexpr QIODevice::OpenMode mode
        = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    if (file.open(mode))
        return true;
    return QDir().mkpath(QFileInfo(file.fileName()).absolutePath()) && file.open(mode);
}

} // namespace

QString PunchJournal::filePath()
{
    return QDir(AppPaths::terminalDirectory()).filePath(QStringLiteral("pending_punches.done"));
}

bool PunchJournal::append(const QByteArray &line) const
{
    QFile file(filePath());
    if (!openForAppending(file)) {
        warnUnwritable(file);
        return false;
    }
    // No fsync: a line lost with the machine's power only leaves its punch in the store, and
    // the next run finds that punch's stamp on the server and does not book it again. A sync
    // per punch would cost more than the booking itself.
    if (const std::optional<QString> error = LineAppend::write(file, line + '\n')) {
        warnUnwritable(file, *error);
        return false;
    }
    return true;
}

QList<QByteArray> PunchJournal::lines() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // The part after the last line break is empty, or a line cut off by a crash.
    lines.removeLast();
    return lines;
}

bool PunchJournal::clear() const
{
    QFile file(filePath());
    if (!file.exists() || file.remove())
        return true;
    warnUnwritable(file);
    return false;
}
