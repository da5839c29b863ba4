/*
 * Looks up a staff number's photo file in a folder, trying the extensions jpg, jpeg and png in
 * that order. Each answer, a miss included, is kept in a hash.
 */
#include "services/employee_photo_store.h"

#include <QDir>
#include <QFileInfo>

EmployeePhotoStore::EmployeePhotoStore(QString directory)
    : _directory(std::move(directory))
{ }

std::optional<QString> EmployeePhotoStore::photoFor(int staffNumber)
{
    // Without a folder nothing is looked up or remembered.
    if (_directory.isEmpty())
        return std::nullopt;
    const auto known = _found.constFind(staffNumber);
    if (known != _found.cend())
        return *known;
    const std::optional<QString> found = _find(staffNumber);
    _found.insert(staffNumber, found);
    return found;
}

std::optional<QString> EmployeePhotoStore::_find(int staffNumber) const
{
    const QDir folder(_directory);
    // The first existing file wins: with both 7.jpg and 7.png present, 7.jpg is returned.
    for (const char *extension : { "jpg", "jpeg", "png" }) {
        const QString path = folder.filePath(
            QStringLiteral("%1.%2").arg(staffNumber).arg(QLatin1String(extension)));
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}
