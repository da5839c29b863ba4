/*
 * Decides from a freshly loaded presence state whether a live come, leave or pause may be booked,
 * and returns the German refusal text when it may not. It also picks which time a booking
 * confirms. Both functions read only their arguments and the two thresholds, so the caller
 * supplies the clock.
 */
#include "services/punch_guard.h"

#include <cstdlib>

namespace {

/// The server drops a come and a leave closer together than this.
constexpr qint64 kShortestStampGapSeconds = 60;
/// A server time further off the terminal's clock than this is not believed.
constexpr qint64 kBelievedSkewSeconds = 300;

bool justStamped(const UserStatus &status, const QDateTime &now)
{
    if (!status.lastStampTime())
        return false;
    // since is negative when the last stamp lies after now, and such a stamp never counts as just
    // made. Example: last stamp 10:00:00 and now 10:00:59 gives 59, so the leave is refused; at
    // 10:01:00 it gives 60, so the leave is allowed.
    const qint64 since = status.lastStampTime()->secsTo(now);
    return since >= 0 && since < kShortestStampGapSeconds;
}

} // namespace

namespace PunchGuard {

std::optional<QString> punchRefusal(
    PunchAction action, const UserStatus &status, const QDateTime &now)
{
    const PresenceState state = status.presenceState();
    switch (action) {
    case PunchAction::come:
        if (state == PresenceState::present)
            return QStringLiteral("Sie sind bereits eingestempelt.");
        if (state == PresenceState::onBreak)
            return QStringLiteral("Sie sind in der Pause. Bitte zuerst die Pause beenden.");
        break;
    case PunchAction::leave:
        if (state == PresenceState::absent)
            return QStringLiteral("Sie sind nicht eingestempelt.");
        if (state != PresenceState::unknown && justStamped(status, now))
            return QStringLiteral("Sie haben gerade erst eingestempelt. Bitte einen Moment "
                                  "warten — sonst löscht der Server beide Stempel wieder.");
        break;
    case PunchAction::pause:
        if (state == PresenceState::absent)
            return QStringLiteral(
                "Sie sind nicht eingestempelt — eine Pause ist erst nach \"Kommt\" möglich.");
        break;
    }
    return std::nullopt;
}

QDateTime confirmationTime(const std::optional<QDateTime> &serverTime, const QDateTime &now)
{
    // The skew counts both ways: a server time 300 s ahead or behind is kept, while 301 s either
    // way falls back to now. An invalid server time is treated like none.
    if (serverTime && serverTime->isValid()
        && std::abs(serverTime->secsTo(now)) <= kBelievedSkewSeconds)
        return *serverTime;
    return now;
}

} // namespace PunchGuard
