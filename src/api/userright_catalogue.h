#pragma once

#include "api/userright.h"

#include <QList>
#include <QString>

#include <optional>

/// The rights the service account needs, and the reading of server errors that name one.
namespace UserrightCatalogue {

/// The 28 rights in their fixed order.
const QList<Userright> &all();

/// The entry whose GUID equals the trimmed text, ignoring letter case.
std::optional<Userright> rightFor(const QString &guid);

/// The braced number after "right_nr:" in a server message.
std::optional<QString> rightNrFromServerMessage(const QString &text);

/// The German sentence for a server message that names a right number; none for any other
/// message.
std::optional<QString> missingRightMessage(const QString &text);

} // namespace UserrightCatalogue
