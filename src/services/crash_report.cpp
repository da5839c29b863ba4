/*
 * Turns an escaped exception into text, writes it with the current stack trace to a log in the
 * default directory, and for a failed start also prints it to standard error and hands back the
 * exit code.
 */
#include "services/crash_report.h"

#include "platform/stack_trace.h"
#include "services/terminal_log.h"

#include <QTextStream>

#include <cstdio>

QString CrashReport::describe(std::exception_ptr failure)
{
    if (failure) {
        try {
            // Rethrowing is the way to reach the message inside an exception_ptr; a null pointer
            // or a non-std exception falls through to the generic text.
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        } catch (...) { }
    }
    return QStringLiteral("unbekannter Fehler");
}

void CrashReport::write(std::exception_ptr failure)
{
    TerminalLog::fixed(QString()).write(LogCategory::error,
        QStringLiteral("Abgestuerzt: %1\n%2").arg(describe(failure), currentStackTrace()));
}

int CrashReport::endStart(std::exception_ptr failure)
{
    write(failure);
    QTextStream(stderr) << QStringLiteral("Start abgebrochen: %1").arg(describe(failure))
                        << Qt::endl;
    return startFailedExitCode;
}
