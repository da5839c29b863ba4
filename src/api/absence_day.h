#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

/// One absent day of an employee (an item of `/api/absencedays`).
class AbsenceDay
{
public:
    static AbsenceDay fromJson(const QJsonObject &json);

    const std::optional<QDateTime> &itemDate() const { return _itemDate; }
    const QString &userNr() const { return _userNr; }
    const QString &absenceTypeName() const { return _absenceTypeName; }
    /// Set by any `storniert` other than absent, null or the JSON value false.
    bool cancelled() const { return _cancelled; }

    /// The absence type, "Abwesend" when the server names none.
    QString label() const;

    bool operator==(const AbsenceDay &) const = default;

private:
    AbsenceDay() = default;

    std::optional<QDateTime> _itemDate;
    QString _userNr;
    QString _absenceTypeName;
    bool _cancelled = false;
};
