#pragma once

#include <QString>

/// The call stack of the current thread as text, one frame per line, for crash lines in the
/// log; "" where the platform offers no way to read it.
QString currentStackTrace();
