#pragma once

#include <QString>

#include <compare>
#include <optional>

/// A release number "{major}.{minor}.{patch}", ordered by major, then minor, then patch.
struct AppVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;

    /// Build metadata after a "+" is dropped; one to three dot-separated whole numbers, the
    /// missing ones counting as 0 ("3.1" is 3.1.0). Anything else, a sign or a pre-release
    /// suffix included, gives none.
    static std::optional<AppVersion> tryParse(const QString &text);

    QString toString() const;
    /// Negative, zero or positive as this version is lower than, equal to or higher than
    /// `other`.
    int compareTo(const AppVersion &other) const;

    friend auto operator<=>(const AppVersion &, const AppVersion &) = default;
};
