#pragma once

/// What the update check found out.
enum class UpdateState {
    /// No version file configured.
    off,
    current,
    available,
    /// Not looked at yet, or the check failed.
    unknown,
};
