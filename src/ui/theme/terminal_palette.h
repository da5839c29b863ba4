#pragma once

#include "ui/theme/app_theme.h"

#include <QColor>
#include <QList>
#include <QMetaType>

#include <array>

class QObject;
class QWidget;

/// The twelve colours of a scheme. Every screen takes its colours from the palette attached
/// to the current theme (`of`), never from fixed values.
class TerminalPalette
{
public:
    enum class Role {
        background, ///< page and canvas background
        surface, ///< cards, dialogs, app bar, list rows
        surfaceHigh, ///< raised areas: table headers, number boxes, inactive swatches
        outline, ///< borders and dividers
        accent, ///< switches, selected chips, filled buttons, selection borders
        interactive, ///< text and outlined buttons, progress, informational icons
        success, ///< success states, positive balances, "present"
        danger, ///< errors, negative balances
        warning, ///< warnings
        text, ///< normal text and icons
        textMuted, ///< secondary text, labels and hints
        onAccent, ///< text on `accent`
    };
    static constexpr int roleCount = 12;

    /// All roles in their fixed order.
    static QList<Role> roles();

    /// The `dark` palette.
    TerminalPalette();
    static TerminalPalette forTheme(AppTheme theme);

    /// The palette attached to the widget or its nearest ancestor, then to the application;
    /// the `dark` palette when none carries one.
    static TerminalPalette of(const QWidget *widget);
    /// Makes this palette the one `of` finds for the holder (a widget or the application).
    void attachTo(QObject *holder) const;

    QColor color(Role role) const;
    QColor background() const { return color(Role::background); }
    QColor surface() const { return color(Role::surface); }
    QColor surfaceHigh() const { return color(Role::surfaceHigh); }
    QColor outline() const { return color(Role::outline); }
    QColor accent() const { return color(Role::accent); }
    QColor interactive() const { return color(Role::interactive); }
    QColor success() const { return color(Role::success); }
    QColor danger() const { return color(Role::danger); }
    QColor warning() const { return color(Role::warning); }
    QColor text() const { return color(Role::text); }
    QColor textMuted() const { return color(Role::textMuted); }
    QColor onAccent() const { return color(Role::onAccent); }

    /// Every colour moved the fraction `t` (0 to 1) of the way towards `other`.
    TerminalPalette lerp(const TerminalPalette &other, double t) const;

    bool operator==(const TerminalPalette &other) const = default;

private:
    using Colors = std::array<QColor, roleCount>;
    explicit TerminalPalette(const Colors &colors);

    Colors _colors;
};

Q_DECLARE_METATYPE(TerminalPalette)

/// Contrast ratio of two colours after WCAG 2: (L1 + 0.05) / (L2 + 0.05), L1 the lighter.
double contrastRatio(const QColor &first, const QColor &second);
/// The dark ink FF10161C or white, whichever contrasts more with `color` (dark on a tie).
QColor onColor(const QColor &color);
/// `color` when it contrasts at least 4.5 : 1 with `background`, else `onColor(background)`.
QColor readableOn(const QColor &color, const QColor &background);
