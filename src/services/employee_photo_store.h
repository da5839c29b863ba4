#pragma once

#include <QHash>
#include <QString>

#include <optional>

/// Finds employee photos in the folder the administrator set (`photoDirectory`): files
/// named after the staff number, "{staffNumber}.jpg", ".jpeg" or ".png". Each staff number
/// is looked up once; the answer, found or not, is kept for the life of the store, which
/// is made anew when the settings are saved.
class EmployeePhotoStore
{
public:
    /// "" when no folder is set.
    explicit EmployeePhotoStore(QString directory);

    const QString &directory() const { return _directory; }

    /// The path of the photo file, none without a folder or a matching file.
    std::optional<QString> photoFor(int staffNumber);

private:
    std::optional<QString> _find(int staffNumber) const;

    QString _directory;
    QHash<int, std::optional<QString>> _found;
};
