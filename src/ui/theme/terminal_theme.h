#pragma once

#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_palette.h"

#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

/// A colour scheme turned into what Qt Widgets draw with: a QPalette, a style sheet and the
/// attached TerminalPalette.
///
/// The style sheet gives widgets their look by kind; screens choose a variant with a dynamic
/// property instead of colours of their own:
/// - QPushButton: outlined in `interactive` by default; `variant` "filled" (accent with
///   `onAccent` text) or "text" (no border);
/// - QLabel: `muted` true for secondary text in `textMuted`;
/// - QFrame: `card` true for a card on `surface`; horizontal and vertical lines are dividers
///   in `outline`;
/// - QWidget: `appBar` true for a bar on `surface`.
class TerminalTheme
{
public:
    static TerminalTheme build(AppTheme theme);
    /// The theme the fraction `t` (0 to 1) of the way from `from` to `to`: the colours mixed,
    /// everything else from `to`.
    static TerminalTheme between(const TerminalTheme &from, const TerminalTheme &to, double t);

    AppTheme theme() const { return _theme; }
    bool isDark() const { return appThemeIsDark(_theme); }
    bool operator==(const TerminalTheme &other) const
    {
        return _theme == other._theme && _terminalPalette == other._terminalPalette;
    }
    const TerminalPalette &terminalPalette() const { return _terminalPalette; }
    const QPalette &palette() const { return _palette; }
    const QString &styleSheet() const { return _styleSheet; }

    /// Themes every widget of the application. The Fusion style is used on every platform,
    /// as it is the one that draws entirely from the palette.
    void applyTo(QApplication &app) const;
    /// Themes one window and its children only.
    void applyTo(QWidget *widget) const;

private:
    TerminalTheme(AppTheme theme, TerminalPalette terminalPalette);

    AppTheme _theme;
    TerminalPalette _terminalPalette;
    QPalette _palette;
    QString _styleSheet;
};
