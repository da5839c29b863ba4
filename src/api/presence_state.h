#pragma once

/// Presence of an employee as the server codes it in `presencestate`.
enum class PresenceState { present, absent, onBreak, unknown };

/// `unknown` for a code that no state has.
PresenceState presenceStateFromCode(int code);
int presenceStateCode(PresenceState state);
