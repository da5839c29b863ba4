/*
 * Holds a staff number and server number and writes them as the JSON object stored on a token.
 */
#include "services/badge_data.h"

BadgeData::BadgeData(int persnr, QString userNr)
    : _persnr(persnr)
    , _userNr(std::move(userNr))
{ }

QJsonObject BadgeData::toJson() const
{
    return { { QStringLiteral("persnr"), _persnr }, { QStringLiteral("user_nr"), _userNr } };
}
