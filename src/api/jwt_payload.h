#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

/// Reads the claims of a JSON Web Token without checking its signature: the terminal only
/// looks at what its own login returned, the server checks the token.
namespace JwtPayload {

/// The second segment of the token as a JSON object; none when the token has fewer than two
/// segments or the segment is not Base64url-encoded UTF-8 JSON of an object.
std::optional<QJsonObject> claims(const QString &token);

} // namespace JwtPayload
