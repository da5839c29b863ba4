/*
 * Converts each colour scheme to and from its stored name and gives its German picker label, its
 * darkness and its font. `appThemeFromName` searches `appThemes()` and compares with
 * `appThemeName`, so a scheme is found by name only if it appears in both.
 */
#include "ui/theme/app_theme.h"

QList<AppTheme> appThemes()
{
    return {
        AppTheme::dark,
        AppTheme::darkYellow,
        AppTheme::light,
        AppTheme::lightBlue,
        AppTheme::lightSand,
        AppTheme::lightWhite,
        AppTheme::lightContrast,
    };
}

AppTheme appThemeFromName(const QString &name)
{
    for (const AppTheme theme : appThemes()) {
        // The comparison is exact and case-sensitive: "Dark" or "" falls through to `dark`.
        if (appThemeName(theme) == name)
            return theme;
    }
    return AppTheme::dark;
}

QString appThemeName(AppTheme theme)
{
    switch (theme) {
    case AppTheme::dark:
        return QStringLiteral("dark");
    case AppTheme::darkYellow:
        return QStringLiteral("darkYellow");
    case AppTheme::light:
        return QStringLiteral("light");
    case AppTheme::lightBlue:
        return QStringLiteral("lightBlue");
    case AppTheme::lightSand:
        return QStringLiteral("lightSand");
    case AppTheme::lightWhite:
        return QStringLiteral("lightWhite");
    case AppTheme::lightContrast:
        return QStringLiteral("lightContrast");
    }
    // Reached only for a value outside the enum's listed members; such a value is treated as
    // `dark`.
    return QStringLiteral("dark");
}

QString appThemeLabel(AppTheme theme)
{
    switch (theme) {
    case AppTheme::dark:
        return QStringLiteral("Dunkel");
    case AppTheme::darkYellow:
        return QStringLiteral("Dunkel Gelb");
    case AppTheme::light:
        return QStringLiteral("Hell");
    case AppTheme::lightBlue:
        return QStringLiteral("Hell Blau");
    case AppTheme::lightSand:
        return QStringLiteral("Hell Sand");
    case AppTheme::lightWhite:
        return QStringLiteral("Hell Weiß");
    case AppTheme::lightContrast:
        return QStringLiteral("Hell Kontrast");
    }
    // A value outside the listed members gets the label of `dark`, matching `appThemeName`.
    return QStringLiteral("Dunkel");
}

bool appThemeIsDark(AppTheme theme)
{
    // Only these two schemes count as dark; every other scheme is light.
    return theme == AppTheme::dark || theme == AppTheme::darkYellow;
}

std::optional<QString> appThemeFontFamily(AppTheme theme)
{
    // The high-contrast scheme is meant for readers who need plain, even letter shapes.
    if (theme == AppTheme::lightContrast)
        return QStringLiteral("Arial");
    return std::nullopt;
}
