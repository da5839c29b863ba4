#pragma once

#include <QString>

/// A public holiday of one day.
class Holiday
{
public:
    Holiday(QString name, bool half);

    const QString &name() const { return _name; }
    /// A half holiday.
    bool half() const { return _half; }

    /// The name, with " (halber Feiertag)" for a half holiday.
    QString label() const;

private:
    QString _name;
    bool _half;
};
