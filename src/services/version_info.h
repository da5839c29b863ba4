#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/// The terminal's own version: the release number and build number it was built with and
/// the build time, taken as the modification time of the running executable.
struct VersionInfo
{
    QString version;
    QString buildNumber;
    std::optional<QDateTime> buildTime;

    /// The values of this build; a build time that cannot be read is reported on the debug
    /// output and left out.
    static VersionInfo load();

    /// "Version {version} ({buildNumber})" and "{dd}.{MM}.{yyyy} {hh}:{mm}" of the build
    /// time, each only when known, joined by "  ·  ".
    QString label() const;
};
