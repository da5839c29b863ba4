#pragma once

#include "api/user_status.h"

#include <optional>

/// Which bookings the presence state allows.
class PunchOptions
{
public:
    /// Without a status the state counts as unknown, where every booking is allowed.
    static PunchOptions forStatus(const std::optional<UserStatus> &status);

    bool canCome() const { return _canCome; }
    bool canLeave() const { return _canLeave; }
    bool canPause() const { return _canPause; }
    bool onBreak() const { return _onBreak; }

    bool operator==(const PunchOptions &other) const = default;

private:
    PunchOptions(bool canCome, bool canLeave, bool canPause, bool onBreak);

    bool _canCome;
    bool _canLeave;
    bool _canPause;
    bool _onBreak;
};
