#pragma once

#include <QString>

#include <exception>

/// What start-up does with an error that escapes everything else: it is written, with the
/// stack trace, to the default log directory whatever the settings say about logging.
class CrashReport
{
public:
    /// The error's own text, "unbekannter Fehler" for something that is no std::exception.
    static QString describe(std::exception_ptr failure);
    /// Writes "Abgestuerzt: {error}" and the stack trace with category `error`.
    static void write(std::exception_ptr failure);
    /// For a start-up step that failed: writes the crash line, tells the person who started
    /// the terminal "Start abgebrochen: {error}" on standard error and returns the exit code.
    static int endStart(std::exception_ptr failure);

    static constexpr int startFailedExitCode = 1;
};
