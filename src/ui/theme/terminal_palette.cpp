/*
 * Maps each scheme to a fixed column of twelve ARGB values and turns that column into a palette of
 * colours, one per role. A palette is stored as a dynamic property on a widget or the application.
 * `of` finds it by walking up the parents, then falls back to the application, then to the `dark`
 * palette. Two palettes can be blended channel by channel. The contrast helpers rank colours by
 * luminance to choose a readable text colour.
 */
#include "ui/theme/terminal_palette.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kPaletteProperty[] = "qvTerminalPalette";
constexpr QRgb kDarkInk = 0xFF10161C;
// The minimum ratio `readableOn` accepts before it replaces a colour with dark ink or white.
constexpr double kReadableContrast = 4.5;

using Column = std::array<QRgb, TerminalPalette::roleCount>;

// Rows in the order of TerminalPalette::Role.
constexpr Column kDark = { 0xFF12161C, 0xFF1C222B, 0xFF262E3A, 0xFF333E4D, 0xFF2F80ED, 0xFF2F80ED,
    0xFF27AE60, 0xFFEB5757, 0xFFF2994A, 0xFFF5F7FA, 0xFF9AA6B5, 0xFFFFFFFF };
constexpr Column kDarkYellow = { 0xFF12161C, 0xFF1C222B, 0xFF262E3A, 0xFF333E4D, 0xFFFFD652,
    0xFFFFD652, 0xFF27AE60, 0xFFEB5757, 0xFFF2994A, 0xFFF5F7FA, 0xFF9AA6B5, 0xFF1A1A1A };
constexpr Column kLight = { 0xFFE9ECEF, 0xFFFFFFFF, 0xFFD8DEE5, 0xFFB9C2CC, 0xFF37474F, 0xFF37474F,
    0xFF1E8449, 0xFFC0392B, 0xFFCB7A1E, 0xFF1B2430, 0xFF5C6B7D, 0xFFFFFFFF };
constexpr Column kLightBlue = { 0xFFD3E4F6, 0xFFEDF4FC, 0xFFB9D3EF, 0xFF8FB6DF, 0xFF0B4C8C,
    0xFF0B4C8C, 0xFF17795E, 0xFFB93A3A, 0xFFBE6F13, 0xFF0E2438, 0xFF456176, 0xFFFFFFFF };
constexpr Column kLightSand = { 0xFFF0E2C8, 0xFFFCF6EA, 0xFFE3D0AC, 0xFFC9B189, 0xFF8A4B12,
    0xFF8A4B12, 0xFF4F7A20, 0xFFA8381A, 0xFF9C6A12, 0xFF32261A, 0xFF6B5B45, 0xFFFFFFFF };
constexpr Column kLightWhite = { 0xFFFFFFFF, 0xFFFFFFFF, 0xFFF1F3F5, 0xFFB0B8C1, 0xFF1F5FA8,
    0xFF1F5FA8, 0xFF1B7F43, 0xFFB5271B, 0xFFB06A0F, 0xFF14181D, 0xFF5A6470, 0xFFFFFFFF };
constexpr Column kLightContrast = { 0xFFFFFFFF, 0xFFFFFFFF, 0xFFEDEDED, 0xFF000000, 0xFF0033CC,
    0xFF0033CC, 0xFF006622, 0xFFB00010, 0xFF8A4B00, 0xFF000000, 0xFF3D3D3D, 0xFFFFFFFF };

const Column &columnOf(AppTheme theme)
{
    switch (theme) {
    case AppTheme::dark:
        return kDark;
    case AppTheme::darkYellow:
        return kDarkYellow;
    case AppTheme::light:
        return kLight;
    case AppTheme::lightBlue:
        return kLightBlue;
    case AppTheme::lightSand:
        return kLightSand;
    case AppTheme::lightWhite:
        return kLightWhite;
    case AppTheme::lightContrast:
        return kLightContrast;
    }
    // A value outside the listed members gets the `dark` column, the same fallback
    // `appThemeFromName` uses.
    return kDark;
}

double linearChannel(int value)
{
    const double c = value / 255.0;
    // Scales the channel to 0..1 and linearises it: small values are divided by 12.92, larger ones
    // go through the 2.4 power curve. For example, 255 gives 1.0, and 0 gives 0.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    // The colour is converted to RGB first, so colours held in other specs measure the same. White
    // gives luminance 1 and black gives 0.
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green())
        + 0.0722 * linearChannel(rgb.blue());
}

int mix(int from, int to, double t)
{
    // Rounds to the nearest integer; for example, mixing 0 towards 255 at t 0.5 gives 127.5, which
    // rounds to 128.
    return static_cast<int>(std::lround(from + (to - from) * t));
}

} // namespace

QList<TerminalPalette::Role> TerminalPalette::roles()
{
    return {
        Role::background,
        Role::surface,
        Role::surfaceHigh,
        Role::outline,
        Role::accent,
        Role::interactive,
        Role::success,
        Role::danger,
        Role::warning,
        Role::text,
        Role::textMuted,
        Role::onAccent,
    };
}

TerminalPalette::TerminalPalette()
    : TerminalPalette(forTheme(AppTheme::dark))
{ }

TerminalPalette::TerminalPalette(const Colors &colors)
    : _colors(colors)
{ }

TerminalPalette TerminalPalette::forTheme(AppTheme theme)
{
    const Column &column = columnOf(theme);
    Colors colors;
    for (int i = 0; i < roleCount; ++i)
        colors[static_cast<size_t>(i)] = QColor::fromRgba(column[static_cast<size_t>(i)]);
    return TerminalPalette(colors);
}

TerminalPalette TerminalPalette::of(const QWidget *widget)
{
    for (const QWidget *current = widget; current != nullptr; current = current->parentWidget()) {
        // A widget without the property is skipped, and the nearest ancestor that carries a
        // palette wins.
        const QVariant attached = current->property(kPaletteProperty);
        if (attached.canConvert<TerminalPalette>())
            return attached.value<TerminalPalette>();
    }
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const QVariant attached = app->property(kPaletteProperty);
        if (attached.canConvert<TerminalPalette>())
            return attached.value<TerminalPalette>();
    }
    return forTheme(AppTheme::dark);
}

void TerminalPalette::attachTo(QObject *holder) const
{
    holder->setProperty(kPaletteProperty, QVariant::fromValue(*this));
}

QColor TerminalPalette::color(Role role) const
{
    return _colors[static_cast<size_t>(role)];
}

TerminalPalette TerminalPalette::lerp(const TerminalPalette &other, double t) const
{
    Colors colors;
    for (size_t i = 0; i < _colors.size(); ++i) {
        const QColor from = _colors[i];
        const QColor to = other._colors[i];
        // Alpha is blended as well as red, green and blue.
        colors[i] = QColor(mix(from.red(), to.red(), t), mix(from.green(), to.green(), t),
            mix(from.blue(), to.blue(), t), mix(from.alpha(), to.alpha(), t));
    }
    return TerminalPalette(colors);
}

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    const double lighter = std::max(a, b);
    const double darker = std::min(a, b);
    // Adding 0.05 keeps the ratio finite for black. White against black gives 1.05 / 0.05 = 21,
    // the highest ratio; a colour against itself gives 1.
    return (lighter + 0.05) / (darker + 0.05);
}

QColor onColor(const QColor &color)
{
    const QColor dark = QColor::fromRgba(kDarkInk);
    const QColor white(Qt::white);
    // The comparison is strict, so dark ink wins a tie.
    return contrastRatio(white, color) > contrastRatio(dark, color) ? white : dark;
}

QColor readableOn(const QColor &color, const QColor &background)
{
    // Only the background is used for the fallback; a colour below the threshold becomes dark ink
    // or white, whichever contrasts more with the background.
    return contrastRatio(color, background) >= kReadableContrast ? color : onColor(background);
}
