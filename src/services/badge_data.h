#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

/// What is written onto an NFC token: the staff number and the employee's server number.
class BadgeData
{
public:
    BadgeData() = default;
    BadgeData(int persnr, QString userNr);

    int persnr() const { return _persnr; }
    const QString &userNr() const { return _userNr; }

    /// {"persnr": …, "user_nr": …}
    QJsonObject toJson() const;

private:
    int _persnr = 0;
    QString _userNr;
};

Q_DECLARE_METATYPE(BadgeData)
