#pragma once

class SettingsForm;
class TerminalServices;
struct SettingsDraft;

/// "Bedienung" of the settings page: the kiosk mode, the badge reader, sounds, what the
/// screen shows and offers, the lock after wrong entries, the session times and the punches
/// that wait for the server.
namespace SettingsOperationSection {

/// Adds the section to `form`, editing `values`.
void build(SettingsForm &form, SettingsDraft &values, TerminalServices &services);

} // namespace SettingsOperationSection
