/*
 * These are thin wrappers over QSysInfo and QCoreApplication. Only executableTime adds logic: it
 * turns a missing executable or an unreadable time into none plus an error text.
 */
#include "platform/system_facts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

QString SystemFacts::hostName()
{
    return QSysInfo::machineHostName();
}

QString SystemFacts::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QSysInfo::kernelType();
#endif
}

QString SystemFacts::osVersion()
{
    return QSysInfo::prettyProductName();
}

QString SystemFacts::executablePath()
{
    return QCoreApplication::applicationFilePath();
}

std::optional<QDateTime> SystemFacts::executableTime(QString *error)
{
    const QString path = executablePath();
    const QFileInfo info(path);
    // An absent file is mapped to an invalid QDateTime, so one validity test covers both a missing
    // file and an unreadable time.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (!modified.isValid()) {
        // The text tells an unknown path apart from a path whose file was not found.
        if (error)
            *error = path.isEmpty() ? QStringLiteral("Pfad der Anwendung unbekannt")
                                    : QStringLiteral("%1 nicht gefunden").arg(path);
        return std::nullopt;
    }
    return modified;
}

qint64 SystemFacts::processId()
{
    return QCoreApplication::applicationPid();
}
