/*
 * Derives which bookings are allowed from the presence state. The constructor is private, so
 * forStatus is the only way to build one.
 */
#include "ui/views/punch_options.h"

PunchOptions::PunchOptions(bool canCome, bool canLeave, bool canPause, bool onBreak)
    : _canCome(canCome)
    , _canLeave(canLeave)
    , _canPause(canPause)
    , _onBreak(onBreak)
{ }

PunchOptions PunchOptions::forStatus(const std::optional<UserStatus> &status)
{
    // Present allows leaving or a break; absent allows only coming. On break allows leaving or a
    // break and sets onBreak. Unknown, which is also used when there is no status, allows all
    // three.
    switch (status ? status->presenceState() : PresenceState::unknown) {
    case PresenceState::present:
        return { false, true, true, false };
    case PresenceState::absent:
        return { true, false, false, false };
    case PresenceState::onBreak:
        return { false, true, true, true };
    case PresenceState::unknown:
        return { true, true, true, false };
    }
    Q_UNREACHABLE();
    return { true, true, true, false };
}
