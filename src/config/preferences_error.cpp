/*
 * Carries the reason for a preferences failure as the std::runtime_error message.
 */
#include "config/preferences_error.h"

PreferencesError::PreferencesError(const QString &reason)
    : std::runtime_error(reason.toStdString())
{ }
