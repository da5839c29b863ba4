#include "services/build_login_lock.h"

#include <algorithm>

LoginLock buildLoginLock(const TerminalSettings &settings, Clock clock)
{
    // The record takes any stored integer. Every block is capped anyway and a block of zero
    // or less never holds, so bounding the seconds changes nothing but keeps the conversion
    // to milliseconds from overflowing.
    const qint64 seconds
        = std::clamp<qint64>(settings.loginLockSeconds(), 0, LoginLock::maximumDelay.count());
    return LoginLock(settings.loginLockEnabled(), settings.loginLockTries(),
        std::chrono::seconds(seconds), std::move(clock));
}
