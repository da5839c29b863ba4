#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

/// The colour schemes an administrator can choose with `themeName`.
enum class AppTheme { dark, darkYellow, light, lightBlue, lightSand, lightWhite, lightContrast };
Q_DECLARE_METATYPE(AppTheme)

/// All schemes in the order of the theme picker.
QList<AppTheme> appThemes();
/// The scheme whose name equals `name` exactly; `dark` for any other text.
AppTheme appThemeFromName(const QString &name);
/// The name stored in `themeName`, e.g. "darkYellow".
QString appThemeName(AppTheme theme);
/// The German label of the theme picker, e.g. "Dunkel Gelb".
QString appThemeLabel(AppTheme theme);
bool appThemeIsDark(AppTheme theme);
/// The font family of the scheme's text; none for the toolkit's default font.
std::optional<QString> appThemeFontFamily(AppTheme theme);
