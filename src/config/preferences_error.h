#pragma once

#include <QString>

#include <stdexcept>

/// The preferences store could not keep what was written to it (read-only or broken file).
class PreferencesError : public std::runtime_error
{
public:
    explicit PreferencesError(const QString &reason);
};
