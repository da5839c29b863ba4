#pragma once

/// Why the terminal cannot work with its server. Help and advice follow this, never the
/// wording of the message that goes with it.
enum class ConnectionFailure {
    /// Server address or service account are missing in the settings.
    notConfigured,
    /// No answer at the address, or none that could be read.
    unreachable,
    /// The address answered with an HTTP status other than 200 or 401.
    unexpectedStatus,
    /// The interface refused the API login or the API key.
    interfaceRefused,
    /// The server refused the service account or gave no usable token.
    accountRefused,
};
