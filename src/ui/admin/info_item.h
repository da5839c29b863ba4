#pragma once

#include <QString>

/// One line of the system information: what it is, its value, and whether it is a warning.
struct InfoItem
{
    QString label;
    QString value;
    bool highlight = false;

    bool operator==(const InfoItem &other) const = default;
};
