#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

/// A weekly working-time model: the hours due on each weekday.
class WorkModel
{
public:
    /// From {"name", "hours": [Mon..Sun], "canWorkOnHolidays"}; fails with a message.
    static std::optional<WorkModel> fromJson(const QJsonObject &json, QString *error);

    const QString &nr() const { return _nr; }
    const QString &name() const { return _name; }
    bool canWorkOnHolidays() const { return _canWorkOnHolidays; }
    double hoursOn(QDate day) const;
    double hoursWeek() const;
    /// The entry of /api/workmodelweeks.
    QJsonObject toJson() const;

private:
    QString _nr;
    QString _name;
    QList<double> _hours; // Monday first
    bool _canWorkOnHolidays = false;
};
