/*
 * Maps a month number to its German name by clamping it to 1..12 and indexing a fixed list, so 0
 * reads "Januar" and 13 reads "Dezember".
 */
#include "format/month_name.h"

#include <QStringList>

#include <algorithm>

QString monthName(int month)
{
    static const QStringList names{ QStringLiteral("Januar"), QStringLiteral("Februar"),
        QStringLiteral("März"), QStringLiteral("April"), QStringLiteral("Mai"),
        QStringLiteral("Juni"), QStringLiteral("Juli"), QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"),
        QStringLiteral("Dezember") };
    return names.at(std::clamp(month, 1, 12) - 1);
}
