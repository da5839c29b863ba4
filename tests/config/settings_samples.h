#pragma once

#include "config/terminal_settings.h"

#include <QByteArray>
#include <QString>

/// Settings records and their expected texts, shared by the configuration tests.
///
/// The texts live here rather than in the test files: moc scans those, and it misreads a raw
/// string in which quotes come before a "//" (as in every address) and then finds no class.
class SettingsSamples
{
public:
    /// The defaults record as stored, written out by hand: fixed key order and defaults.
    static QByteArray defaultsStoredText();
    /// The export file of the defaults record made at 2026-08-17 10:15:30.250.
    static QString defaultsExportText();

    /// Every field set away from its default, each through its own with-method; the stamp
    /// mode, which has none, comes in through JSON (3) and must survive the chain.
    static TerminalSettings changedRecord();
    /// changedRecord() as stored.
    static QByteArray changedStoredText();
};
