#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// What the operating system tells about this machine and the running process, for the
/// heartbeat and the system information page.
class SystemFacts
{
public:
    /// The computer's host name, "" when it cannot be read.
    static QString hostName();
    /// The operating system's family in lower case: "windows", "macos" or "linux" (or the
    /// kernel's name elsewhere).
    static QString platformName();
    /// The operating system's name and version, e.g. "Debian GNU/Linux 12 (bookworm)".
    static QString osVersion();
    /// Absolute path of the running executable, "" when unknown.
    static QString executablePath();
    /// Last modification of the running executable file; none when it cannot be read, and
    /// then `error` (when given) says why.
    static std::optional<QDateTime> executableTime(QString *error = nullptr);
    static qint64 processId();
};
