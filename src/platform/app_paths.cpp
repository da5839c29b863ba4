/*
 * Works out every file location and the secure-store service name of the terminal from one
 * process-wide profile string. When it is set, logs, photos, the lock folder and an INI
 * preferences file all sit below it, and the service name carries a digest of its path. When it is
 * empty, paths come from the application-data directory and preferences go to the native per-user
 * store. Only the profile string is kept; every path is recomputed from it on each call, so a
 * later setProfile changes all paths asked for after it.
 */
#include "platform/app_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Function-local static, created on first use; an empty string means no profile.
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
    // Stored as an absolute path, so a relative argument keeps naming the same folder if the
    // working directory changes, and the digest in secureStoreService depends on the folder only.
    profileDirectory() = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}

QString AppPaths::profile()
{
    return profileDirectory();
}

std::optional<QString> AppPaths::prepareProfile()
{
    const QString folder = profileDirectory();
    if (folder.isEmpty())
        return std::nullopt;
    const QFileInfo info(folder);
    // An existing file of that name is reported with its own reason rather than as a failed
    // mkpath.
    if (info.exists() && !info.isDir())
        return QStringLiteral("Profilordner ist eine Datei: %1").arg(folder);
    if (!QDir().mkpath(folder))
        return QStringLiteral("Profilordner nicht anlegbar: %1").arg(folder);
    // A probe rather than the permission bits, which say nothing for root or a read-only mount.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".probe-XXXXXX")));
    // The probe file is removed again when it goes out of scope; only being able to create it
    // counts.
    if (!probe.open())
        return QStringLiteral("Profilordner nicht beschreibbar: %1").arg(folder);
    return std::nullopt;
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
    // Example: a base of /data gives /data/de.zeiterfassung/qvdazevodiro.
    return QDir(base).filePath(organisationFolder() + QLatin1Char('/') + kAppFolder);
}

QString AppPaths::defaultLogDirectory()
{
    const QString root = terminalDirectory();
    // Empty when there is no base directory, so callers must cope with an empty log folder.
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
    // The first 16 hex characters, which are 8 bytes of the SHA-256 of the absolute profile path,
    // so one folder always maps to the same service name.
    return kAppFolder + QStringLiteral(":profile-") + QString::fromLatin1(digest.left(16));
}
