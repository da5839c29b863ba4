#include "platform/app_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString &profileDirectory()
{
    static QString directory;
    return directory;
}

const QString kAppFolder = QStringLiteral("qvdazevodiro");

} // namespace

QString AppPaths::organisationFolder()
{
    return QStringLiteral("de.zeiterfassung");
}

void AppPaths::setProfile(const QString &directory)
{
    profileDirectory() = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}

QString AppPaths::profile()
{
    return profileDirectory();
}

QString AppPaths::appDataDirectory()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return appData;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AppPaths::terminalDirectory()
{
    if (!profileDirectory().isEmpty())
        return profileDirectory();
    const QString base = appDataDirectory();
    if (base.isEmpty())
        return QString();
    return QDir(base).filePath(organisationFolder() + QLatin1Char('/') + kAppFolder);
}

QString AppPaths::defaultLogDirectory()
{
    const QString root = terminalDirectory();
    return root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("logs"));
}

QString AppPaths::defaultPhotoCacheDirectory()
{
    const QString root = terminalDirectory();
    return root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("photos"));
}

QString AppPaths::lockDirectory()
{
    return terminalDirectory();
}

std::unique_ptr<QSettings> AppPaths::openPreferences()
{
    if (!profileDirectory().isEmpty()) {
        return std::make_unique<QSettings>(
            QDir(profileDirectory()).filePath(QStringLiteral("preferences.ini")),
            QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, organisationFolder(), kAppFolder);
}

QString AppPaths::secureStoreService()
{
    if (profileDirectory().isEmpty())
        return kAppFolder;
    // A short digest keeps the service name readable in keyring tools while still telling
    // profiles apart.
    const QByteArray digest
        = QCryptographicHash::hash(profileDirectory().toUtf8(), QCryptographicHash::Sha256).toHex();
    return kAppFolder + QStringLiteral(":profile-") + QString::fromLatin1(digest.left(16));
}
