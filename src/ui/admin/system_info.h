#pragma once

#include "api/connection_test_result.h"
#include "config/terminal_settings.h"
#include "services/version_info.h"
#include "ui/admin/info_section.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OperationCounters;
class UpdateCheck;

/// What a support person asks first, as titled sections of labelled values: the terminal,
/// the server as a connection test saw it, the main settings, the counts since start and
/// the last errors of the log. Never a secret: no password, API key or PIN, and an address
/// is shown without a password in it.
class SystemInfo
{
public:
    /// "Terminal", "Server", "Konfiguration", "Betrieb" and, when `lastErrors` holds lines,
    /// "Letzte Fehler". `test` none: the server was not checked; `version` none: unknown.
    /// `now` is the moment of collecting.
    static QList<InfoSection> build(const std::optional<ConnectionTestResult> &test,
        const OperationCounters &counters, const QStringList &lastErrors, qsizetype waiting,
        const TerminalSettings &settings, const UpdateCheck &update,
        const std::optional<VersionInfo> &version, const QDateTime &now);

    /// The header line, then per section an empty line, "[{title}]" and one line per item:
    /// the label filled with blanks to 20 characters, a blank and the value. Every line ends
    /// with a line feed.
    static QString asText(const QList<InfoSection> &sections);

    /// "dd.MM.yyyy HH:mm:ss".
    static QString timeText(const QDateTime &time);

private:
    static InfoSection _terminal(
        const UpdateCheck &update, const std::optional<VersionInfo> &version, const QDateTime &now);
    static InfoSection _server(
        const std::optional<ConnectionTestResult> &test, const TerminalSettings &settings);
    static void _addTestResult(QList<InfoItem> &items, const ConnectionTestResult &test);
    static InfoSection _configuration(const TerminalSettings &settings);
    static InfoSection _operation(const OperationCounters &counters, qsizetype waiting);
};
