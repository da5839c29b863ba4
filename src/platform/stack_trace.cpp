/*
 * With glibc, captures up to 64 return addresses of the calling thread and turns each into a
 * symbol line; otherwise returns an empty string.
 */
#include "platform/stack_trace.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <cstdlib>
#include <execinfo.h>
#endif

QString currentStackTrace()
{
#if defined(__GLIBC__)
    void *frames[64];
    const int count = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols) {
        return {};
    }
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(QString::fromLocal8Bit(symbols[i]));
    }
    // backtrace_symbols hands back one malloc'd block that holds all the strings, so a single free
    // releases it.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return {};
#endif
}
