#pragma once

#include <QString>

/// The kind of a log line; its tag is written into the line.
enum class LogCategory {
    admin,
    connection,
    error,
    identify,
    punch,
    system,
};

/// "ADMIN", "VERBIND", "FEHLER", "ANMELD", "BUCHUNG" or "SYSTEM".
QString tag(LogCategory category);
