/*
 * Turns a TerminalPalette into what Qt Widgets draw with: a QPalette whose roles are filled from
 * the scheme's named colours, and a style sheet whose @name placeholders become those colours in
 * hex. The constructor derives both once and keeps them, so build and between only choose the
 * palette and the AppTheme, which also supplies the optional font family. Both applyTo overloads
 * attach the TerminalPalette first, then set the QPalette and the sheet. The application overload
 * also turns on style sheet propagation and switches to Fusion.
 */
#include "ui/theme/terminal_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// Active and Inactive get identical colours, so a window that loses focus keeps its look. Disabled
// sets fewer roles: its backgrounds match the other groups, and its text and selection fade to
// textMuted and surfaceHigh.
QPalette qtPaletteOf(const TerminalPalette &p)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Window, p.background());
        palette.setColor(group, QPalette::WindowText, p.text());
        palette.setColor(group, QPalette::Base, p.surface());
        palette.setColor(group, QPalette::AlternateBase, p.surfaceHigh());
        palette.setColor(group, QPalette::Text, p.text());
        palette.setColor(group, QPalette::PlaceholderText, p.textMuted());
        palette.setColor(group, QPalette::Button, p.surface());
        palette.setColor(group, QPalette::ButtonText, p.interactive());
        palette.setColor(group, QPalette::BrightText, p.onAccent());
        palette.setColor(group, QPalette::Highlight, p.accent());
        palette.setColor(group, QPalette::HighlightedText, p.onAccent());
        palette.setColor(group, QPalette::Link, p.interactive());
        palette.setColor(group, QPalette::LinkVisited, p.interactive());
        palette.setColor(group, QPalette::ToolTipBase, p.surface());
        palette.setColor(group, QPalette::ToolTipText, p.text());
        palette.setColor(group, QPalette::Light, p.surfaceHigh());
        palette.setColor(group, QPalette::Midlight, p.surfaceHigh());
        palette.setColor(group, QPalette::Mid, p.outline());
        palette.setColor(group, QPalette::Dark, p.outline());
        // Shadow is black in every theme rather than taken from the scheme.
        palette.setColor(group, QPalette::Shadow, QColor(Qt::black));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, p.background());
    palette.setColor(QPalette::Disabled, QPalette::Base, p.surface());
    palette.setColor(QPalette::Disabled, QPalette::Button, p.surface());
    // A disabled selection is drawn on surfaceHigh instead of the accent, so it does not read as
    // active.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, p.surfaceHigh());
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, p.textMuted());
    // All four text roles fade to the same textMuted, whatever their active colours are.
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText }) {
        palette.setColor(QPalette::Disabled, role, p.textMuted());
    }
    return palette;
}

// When fontFamily is empty, %1 becomes an empty string and the QWidget rule carries only the
// colour. With "Inter", the rule reads `color: @text; font-family: "Inter";` before the
// placeholders are replaced.
QString styleSheetOf(const TerminalPalette &p, const std::optional<QString> &fontFamily)
{
    const QString font
        = fontFamily ? QStringLiteral(" font-family: \"%1\";").arg(*fontFamily) : QString();
    // The rules name widget types rather than properties: a property in a selector is read
    // from every widget of the type it names, each time one is styled.
    QString sheet = QStringLiteral(R"(
QWidget { color: @text;%1 }
QDialog { background-color: @surface; }
AppBar { background-color: @surface; color: @text; }
QLabel { background-color: transparent; }
QLabel[muted="true"] { color: @textMuted; }
QToolTip { background-color: @surface; color: @text; border: 1px solid @outline; }
QPushButton {
    color: @interactive; background-color: transparent;
    border: 1px solid @outline; border-radius: 4px; padding: 8px 16px;
}
QPushButton:pressed { background-color: @surfaceHigh; }
QPushButton:disabled { color: @textMuted; }
QPushButton[variant="text"] { border: none; }
QPushButton[variant="filled"] { background-color: @accent; color: @onAccent; border: none; }
QPushButton[variant="filled"]:pressed { background-color: @accentPressed; }
QPushButton[variant="filled"]:disabled { background-color: @surfaceHigh; color: @textMuted; }
QToolButton { color: @interactive; background-color: transparent; border: none; }
QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {
    background-color: @surface; color: @text;
    border: 1px solid @outline; border-radius: 4px; padding: 6px;
    selection-background-color: @accent; selection-color: @onAccent;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus,
QComboBox:focus { border-color: @accent; }
QComboBox QAbstractItemView {
    background-color: @surface; color: @text;
    selection-background-color: @accent; selection-color: @onAccent;
}
QAbstractItemView {
    background-color: @surface; color: @text; gridline-color: @outline;
    selection-background-color: @accent; selection-color: @onAccent;
}
QHeaderView::section {
    background-color: @surfaceHigh; color: @text;
    border: none; border-bottom: 1px solid @outline; padding: 4px;
}
QProgressBar {
    background-color: @surfaceHigh; color: @text;
    border: 1px solid @outline; border-radius: 4px; text-align: center;
}
QProgressBar::chunk { background-color: @interactive; }
CardFrame { background-color: @surface; border: 1px solid @outline; border-radius: 8px; }
DividerLine { border: none; background-color: @outline; max-height: 1px; }
)")
                        .arg(font);
    // Longer names first, so that "@text" does not eat the start of "@textMuted".
    const QList<std::pair<QString, QColor>> colours = {
        { QStringLiteral("@accentPressed"), p.accent().darker(115) },
        { QStringLiteral("@surfaceHigh"), p.surfaceHigh() },
        { QStringLiteral("@textMuted"), p.textMuted() },
        { QStringLiteral("@interactive"), p.interactive() },
        { QStringLiteral("@onAccent"), p.onAccent() },
        { QStringLiteral("@surface"), p.surface() },
        { QStringLiteral("@outline"), p.outline() },
        { QStringLiteral("@accent"), p.accent() },
        { QStringLiteral("@text"), p.text() },
    };
    // Each placeholder is replaced everywhere as #rrggbb; HexRgb drops alpha, so a translucent
    // palette colour ends up opaque in the sheet. @accentPressed is handled before @accent, and
    // @surfaceHigh before @surface; otherwise the shorter name would be replaced inside the longer
    // one. @accentPressed is the accent made darker by the factor 115, that is brightness divided
    // by 1.15.
    for (const auto &[name, colour] : colours)
        sheet.replace(name, colour.name(QColor::HexRgb));
    // Trimming drops the newline that opens the raw literal and the one that closes it.
    return sheet.trimmed();
}

} // namespace

// The palette and sheet are computed from the member _terminalPalette, not the moved-from
// parameter. This depends on _terminalPalette being declared before _palette and _styleSheet, as
// it is in the class.
TerminalTheme::TerminalTheme(AppTheme theme, TerminalPalette terminalPalette)
    : _theme(theme)
    , _terminalPalette(std::move(terminalPalette))
    , _palette(qtPaletteOf(_terminalPalette))
    , _styleSheet(styleSheetOf(_terminalPalette, appThemeFontFamily(theme)))
{ }

TerminalTheme TerminalTheme::build(AppTheme theme)
{
    // TerminalPalette::forTheme supplies the colours; the QPalette and sheet follow from them in
    // the constructor.
    return TerminalTheme(theme, TerminalPalette::forTheme(theme));
}

TerminalTheme TerminalTheme::between(const TerminalTheme &from, const TerminalTheme &to, double t)
{
    // Only the colours are mixed. The AppTheme, and with it the font family in the sheet, is taken
    // from `to` at every t, so the font switches on the first step of a fade.
    return TerminalTheme(to._theme, from._terminalPalette.lerp(to._terminalPalette, t));
}

// The palette is attached first: widgets read it when the change of palette and style
// reaches them.
void TerminalTheme::applyTo(QApplication &app) const
{
    // Without it a widget styled by the sheet takes the application's palette instead of its
    // parent's, and a theme previewed on one page would miss its check boxes and scroll bars.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    // Attaching is done before setPalette and setStyleSheet, so the TerminalPalette is already in
    // place when the change reaches the widgets.
    _terminalPalette.attachTo(&app);
    // The style is replaced only when it is not already Fusion (case-insensitive). Repeated
    // applyTo calls, such as one per step of a fade, therefore do not recreate the style and
    // repolish every widget each time.
    if (app.style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(_palette);
    app.setStyleSheet(_styleSheet);
}

// The widget must not be null. Only the widget and its children change; the application's style
// and the propagation attribute are left as they are.
void TerminalTheme::applyTo(QWidget *widget) const
{
    _terminalPalette.attachTo(widget);
    widget->setPalette(_palette);
    widget->setStyleSheet(_styleSheet);
}
