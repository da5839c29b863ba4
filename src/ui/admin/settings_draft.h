#pragma once

#include "config/terminal_settings.h"

#include <QString>

/// The values of the settings page as the administrator left them, before they are a
/// settings record: texts as typed, number fields as their digits. The interface
/// credentials are not here; `ApiLoginFields` keeps them.
struct SettingsDraft
{
    /// The page's values for a record.
    static SettingsDraft of(const TerminalSettings &settings);

    /// `current` with the page's values: the address normalised, names and paths trimmed,
    /// the service password as typed, a number field that holds no number as its fallback.
    TerminalSettings applyTo(const TerminalSettings &current) const;
    /// Takes what an import file carries; the service password stays as typed.
    void takeImported(const TerminalSettings &imported);

    QString baseUrl;
    QString serviceUser;
    QString servicePassword;
    QString checkInterval;
    QString workplaceNr;
    QString workplaceName;
    QString timezone;
    QString themeName;
    bool showLogo = true;
    QString logoPath;
    bool kioskMode = false;
    bool nfcEnabled = false;
    bool soundEnabled = true;
    bool keyClickEnabled = true;
    bool showPhoto = true;
    bool farewellSymbols = true;
    bool requirePassword = false;
    bool loginLockEnabled = true;
    QString loginLockTries;
    QString loginLockSeconds;
    bool showAccountButton = true;
    bool showWeekButton = true;
    bool showMonthButton = true;
    bool showCorrectionButton = false;
    bool presenceBoardEnabled = false;
    QString dimAfter;
    QString sessionTimeout;
    QString photoDirectory;
    bool logEnabled = true;
    bool logDaily = true;
    QString logDirectory;
    QString updateFeed;
    QString heartbeat;
};
