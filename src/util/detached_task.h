#pragma once

#include <QCoroTask>

#include <functional>

/// Runs a task without waiting for it. An exception that escapes the task is handed to
/// the process's error hook instead of being lost.
class DetachedTask
{
public:
    using ErrorHook = std::function<void(const QString &)>;

    /// Replaces the hook; the default prints "Unbehandelter Fehler: …" to the debug output.
    static void setErrorHook(ErrorHook hook);
    /// Puts the default hook back, e.g. before what the hook refers to is gone.
    static void resetErrorHook();
    static void reportError(const QString &what);

    static void run(QCoro::Task<void> task);
};
