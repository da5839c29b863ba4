/*
 * Reads the calling process's resident memory and its descriptor and thread counts from Linux
 * /proc/self at the moment now() is called.
 */
#include "process_figures.h"

#include <QDir>
#include <QFile>

namespace {

int entries(const QString &folder)
{
    // System keeps entries such as links to sockets and pipes in the count.
    return int(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

double vmRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toDouble();
    }
    return 0;
}

} // namespace

ProcessFigures ProcessFigures::now()
{
    ProcessFigures figures;
    figures.residentKiB = vmRssKiB();
    // The listing itself holds one descriptor while it reads the folder.
    figures.descriptors = entries(QStringLiteral("/proc/self/fd")) - 1;
    figures.threads = entries(QStringLiteral("/proc/self/task"));
    return figures;
}
