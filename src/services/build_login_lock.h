#pragma once

#include "config/terminal_settings.h"
#include "services/login_lock.h"
#include "util/clock.h"

/// A new, empty login lock as the settings describe it: `loginLockEnabled`,
/// `loginLockTries` free tries and a first block of `loginLockSeconds`. Kept apart from the
/// settings record so that the configuration does not depend on the services.
LoginLock buildLoginLock(const TerminalSettings &settings, Clock clock = Clock());
