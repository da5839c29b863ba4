#pragma once

/// Whether the terminal can reach its server and log in with the service account.
enum class ConnectionState {
    /// No check has finished yet.
    unknown,
    online,
    offline,
};
