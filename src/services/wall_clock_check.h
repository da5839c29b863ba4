#pragma once

#include "config/terminal_settings.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

/// Recognises the hour that the autumn clock change repeats in the terminal's time zone
/// (the settings' `timezone`, else the machine's): a wall-clock time in it names two
/// moments, so a stamp in it has to be checked by hand.
class WallClockCheck
{
public:
    using SettingsSource = std::function<TerminalSettings()>;

    explicit WallClockCheck(SettingsSource settings);

    /// The moment lies in the first or the second pass of the repeated hour.
    bool isRepeatedWallClock(const QDateTime &time) const;
    /// The note for the log about a stamp at that moment, none outside the repeated hour.
    std::optional<QString> ambiguousTimeNote(const QDateTime &time) const;

    /// "UTC+01:00", "UTC-03:00" of an offset in seconds.
    static QString describeOffset(int offsetSeconds);

private:
    QTimeZone _zone() const;

    SettingsSource _settings;
};
