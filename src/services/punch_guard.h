#pragma once

#include "api/user_status.h"
#include "services/punch_action.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// What the terminal checks with a freshly loaded status before a live booking, and which
/// time it confirms afterwards.
namespace PunchGuard {

/// The text shown instead of booking an impossible action, none when it may be booked. A
/// leave within a minute of the last stamp is refused because the server deletes a come
/// and a leave that follow each other that closely. An unknown state never refuses.
std::optional<QString> punchRefusal(
    PunchAction action, const UserStatus &status, const QDateTime &now);

/// The server's stamp time when it lies within five minutes of the terminal's clock, else
/// the terminal's own time.
QDateTime confirmationTime(const std::optional<QDateTime> &serverTime, const QDateTime &now);

} // namespace PunchGuard
