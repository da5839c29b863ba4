/*
 * Parses a weekly working-time model from JSON, answers the hours for one day and for the week,
 * and writes the model out as a JSON object. fromJson checks for a non-empty trimmed name and
 * exactly seven hour values from 0 to 24. It then derives nr from the name through
 * CompanyIds::stable. The first bad value stops parsing with a message naming the model.
 */
#include "company/work_model.h"

#include "company/company_ids.h"

#include <QJsonArray>

#include <cmath>

std::optional<WorkModel> WorkModel::fromJson(const QJsonObject &json, QString *error)
{
    WorkModel model;
    model._name = json.value(QLatin1String("name")).toString().trimmed();
    const QJsonArray hours = json.value(QLatin1String("hours")).toArray();
    if (model._name.isEmpty() || hours.size() != 7) {
        *error = QStringLiteral("Arbeitszeitmodell braucht \"name\" und sieben \"hours\"");
        return std::nullopt;
    }
    for (const QJsonValue &value : hours) {
        // Together with isDouble, this refuses strings, booleans and nulls instead of reading them
        // as 0.
        const double h = value.toDouble(-1);
        if (!value.isDouble() || h < 0 || h > 24) {
            *error = QStringLiteral("Arbeitszeitmodell \"%1\": Stunden 0 bis 24").arg(model._name);
            return std::nullopt;
        }
        model._hours.append(h);
    }
    model._canWorkOnHolidays = json.value(QLatin1String("canWorkOnHolidays")).toBool(false);
    model._nr = CompanyIds::stable(QStringLiteral("workmodel:") + model._name);
    return model;
}

double WorkModel::hoursOn(QDate day) const
{
    // dayOfWeek runs from 1 (Monday) to 7, matching indexes 0 to 6. An invalid day gives 0, and so
    // does a missing index, through value().
    return day.isValid() ? _hours.value(day.dayOfWeek() - 1) : 0;
}

double WorkModel::hoursWeek() const
{
    double sum = 0;
    for (double h : _hours)
        sum += h;
    return sum;
}

QJsonObject WorkModel::toJson() const
{
    QJsonObject json{
        { QStringLiteral("workmodelweek_nr"), _nr },
        { QStringLiteral("weekmodelname"), _name },
        { QStringLiteral("hoursmode"), 0 },
        { QStringLiteral("hoursweek"), hoursWeek() },
        { QStringLiteral("hoursmonth"), std::round(hoursWeek() * 52.0 / 12.0 * 100) / 100 },
        { QStringLiteral("canworkonholidays"), _canWorkOnHolidays },
    };
    for (int day = 0; day < 7; ++day)
        json.insert(QStringLiteral("hoursday%1").arg(day + 1), _hours[day]);
    return json;
}
