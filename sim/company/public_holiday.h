#pragma once

#include <QString>

/// A public holiday of the company's calendar on one day.
struct PublicHoliday
{
    QString name;
    bool half = false; // only the afternoon is free
};
