#pragma once

#include "services/app_version.h"

#include <QString>

#include <optional>

/// The published version file: the version that is out and a short remark about it.
struct UpdateManifest
{
    AppVersion version;
    QString notes;

    /// A JSON object whose `version` (any JSON value, taken as text) parses as a version;
    /// `notes` trimmed, "" when absent. Anything else gives none.
    static std::optional<UpdateManifest> tryParse(const QString &text);
};
