#pragma once

#include <QString>

#include <memory>
#include <optional>

class QSettings;

/// Where the terminal keeps its files and secrets.
///
/// Without a profile everything sits in the platform's per-user places: the application-data
/// directory (APPDATA where it exists, otherwise the XDG data home) and the native
/// preferences store. With a profile (`--profile DIR`, tests, demos) every file lives below
/// that one folder and the secure-store entries get a service name of their own, so several
/// terminals on one machine never share state.
class AppPaths
{
public:
    /// Name of the maker's organisation folder below the application-data directory.
    static QString organisationFolder();

    /// Sets the profile folder for the rest of the process; "" returns to the defaults.
    static void setProfile(const QString &directory);
    static QString profile();
    /// Creates the profile folder if needed; the German reason when it cannot hold the
    /// terminal's files (a file of that name, no right to create or write it). None without
    /// a profile.
    static std::optional<QString> prepareProfile();

    /// APPDATA when set and not empty, otherwise the XDG data home.
    static QString appDataDirectory();
    /// The folder that holds this terminal's files: the profile, or
    /// {appData}/{organisation}/qvdazevodiro. Computed on each call.
    static QString terminalDirectory();
    static QString defaultLogDirectory();
    static QString defaultPhotoCacheDirectory();
    static QString lockDirectory();

    /// The preferences store of this terminal (an INI file inside a profile).
    static std::unique_ptr<QSettings> openPreferences();
    /// Service name under which the secure store keeps this terminal's secrets.
    static QString secureStoreService();
};
