#pragma once

#include "ui/admin/info_item.h"

#include <QList>
#include <QString>

/// A titled group of the system information.
struct InfoSection
{
    QString title;
    QList<InfoItem> items;

    bool operator==(const InfoSection &other) const = default;
};
