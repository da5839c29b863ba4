/*
 * Keeps one time of day that standard input sets. readStart takes the first line on the calling
 * thread, follow hands every further line to a detached thread, and each Clock from clock() reads
 * the same mutex-guarded value. readStart has to run before follow, or both would read std::cin at
 * once.
 */
#include "stdin_clock.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

bool StdinClock::readStart(QString *error)
{
    std::string line;
    if (!std::getline(std::cin, line)) {
        *error = QStringLiteral("Keine Uhrzeit auf der Standardeingabe.");
        return false;
    }
    // parse returns an invalid QDateTime for any line that is not ISO, so this check and end of
    // input are the two ways to fail.
    const QDateTime start = parse(line);
    if (!start.isValid()) {
        *error = QStringLiteral("Keine gültige Uhrzeit: %1").arg(QString::fromStdString(line));
        return false;
    }
    // The lock orders this write against any Clock already handed out by clock().
    const std::lock_guard lock(_shared->mutex);
    _shared->now = start;
    return true;
}

void StdinClock::follow()
{
    // The thread may block on standard input until the process ends; it holds only the
    // shared time, never this object.
    std::thread(readLines, _shared).detach();
}

Clock StdinClock::clock() const
{
    // The lambda holds its own shared_ptr, so Shared outlives this object for as long as any Clock
    // or the reader thread uses it.
    return Clock([shared = _shared] {
        const std::lock_guard lock(shared->mutex);
        return shared->now;
    });
}

void StdinClock::readLines(std::shared_ptr<Shared> shared)
{
    std::string line;
    // A bad line is reported on stderr and skipped, and the time stays as it was. The loop ends
    // only when getline fails.
    while (std::getline(std::cin, line)) {
        const QDateTime now = parse(line);
        if (!now.isValid()) {
            std::fprintf(stderr, "Keine gültige Uhrzeit: %s\n", line.c_str());
            continue;
        }
        {
            const std::lock_guard lock(shared->mutex);
            shared->now = now;
        }
        // Printed only after the new time is stored, so a caller that sees "Uhr:" gets the new
        // time from every Clock; the flush sends the line at once even when stdout is a pipe.
        std::printf("Uhr: %s\n", qPrintable(now.toString(Qt::ISODate)));
        std::fflush(stdout);
    }
}

QDateTime StdinClock::parse(const std::string &line)
{
    // Trimming lets a trailing "\r" or spaces pass.
    return QDateTime::fromString(QString::fromStdString(line).trimmed(), Qt::ISODate);
}
