#pragma once

#include <QJsonObject>
#include <QString>

/// One workplace (an item of `/api/workplaces`).
class Workplace
{
public:
    static Workplace fromJson(const QJsonObject &json);

    const QString &workplaceNr() const { return _workplaceNr; }
    /// As the server sends it, not trimmed.
    const QString &workplaceName() const { return _workplaceName; }
    /// The server marks an active workplace with `active` 1.
    bool active() const { return _active; }

private:
    Workplace() = default;

    QString _workplaceNr;
    QString _workplaceName;
    bool _active = false;
};
