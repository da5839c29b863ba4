/*
 * Gathers the build's version and build number from compile-time definitions and the executable's
 * modification time, and formats them into one display line.
 */
#include "services/version_info.h"

#include "platform/system_facts.h"

#include <QDebug>
#include <QStringList>

VersionInfo VersionInfo::load()
{
    VersionInfo info;
    info.version = QStringLiteral(QV_APP_VERSION);
    info.buildNumber = QStringLiteral(QV_BUILD_NUMBER);
    QString error;
    info.buildTime = SystemFacts::executableTime(&error);
    // A build time that cannot be read is only logged with its reason; the rest of the info is
    // still returned.
    if (!info.buildTime)
        qWarning().noquote()
            << QStringLiteral("Zeitstempel der Anwendung nicht lesbar: %1").arg(error);
    return info;
}

QString VersionInfo::label() const
{
    QStringList parts;
    // The build number appears only next to a version. With neither a version nor a build time,
    // the label is empty.
    if (!version.isEmpty()) {
        QString part = QStringLiteral("Version %1").arg(version);
        if (!buildNumber.isEmpty())
            part += QStringLiteral(" (%1)").arg(buildNumber);
        parts << part;
    }
    if (buildTime)
        parts << buildTime->toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return parts.join(QStringLiteral("  ·  "));
}
