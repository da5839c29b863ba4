/*
 * Maps the server's presencestate codes 1 to 3 to a state and back. unknown is written as 0, and
 * any unlisted code reads as unknown, so 5 comes back as 0.
 */
#include "api/presence_state.h"

PresenceState presenceStateFromCode(int code)
{
    switch (code) {
    case 1:
        return PresenceState::present;
    case 2:
        return PresenceState::absent;
    case 3:
        return PresenceState::onBreak;
    default:
        return PresenceState::unknown;
    }
}

int presenceStateCode(PresenceState state)
{
    switch (state) {
    case PresenceState::present:
        return 1;
    case PresenceState::absent:
        return 2;
    case PresenceState::onBreak:
        return 3;
    case PresenceState::unknown:
        break;
    }
    return 0;
}
