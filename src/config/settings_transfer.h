#pragma once

#include "config/terminal_settings.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// The settings export file: all plain settings of a terminal, to set up another one the
/// same way or to keep a backup. Secrets never go into the file; they are entered again on
/// the target.
class SettingsTransfer
{
public:
    /// Above this a file is not read: an export is a few kilobytes.
    static constexpr qint64 maximumFileBytes = 1024 * 1024;

    /// The value of the file's `format` key.
    static QString formatName();
    /// The file name the save dialog proposes.
    static QString proposedFileName();

    /// The file's text: `format`, `stand` (the local time `now`, ISO 8601 with milliseconds,
    /// without offset) and `einstellungen` (the persisted fields), indented by two spaces.
    static QString exportText(const TerminalSettings &settings, const QDateTime &now);

    /// The record of an export file, or of a bare settings object as kept in the preferences
    /// store, with the secrets of `current`. None when the text is not JSON, not an object,
    /// or holds no non-blank `baseUrl`. Missing fields take their defaults, not the values of
    /// `current`.
    static std::optional<TerminalSettings> tryImport(
        const QString &text, const TerminalSettings &current);
};
