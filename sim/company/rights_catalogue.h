#pragma once

#include <QList>
#include <QString>

/// The rights of the time-tracking server that guard the interface: number, key and whether
/// the server lists the right in /api/userrights.
class RightsCatalogue
{
public:
    struct Right
    {
        QString guid;
        QString key;
        bool reported;
    };

    static const QList<Right> &all();
    static const Right *byKey(const QString &key);
    /// "{GUID}" of a key; empty for a key the catalogue does not hold.
    static QString guidOf(const QString &key);
};
