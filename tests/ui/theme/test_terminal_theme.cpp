/*
 * Builds a TerminalTheme for each scheme and checks how it maps the scheme's palette onto QPalette
 * roles and into its style sheet. It then applies themes to the application or to single widgets
 * and checks what the widgets report and how buttons are drawn, down to sampled pixels. cleanup
 * clears the application style sheet after each test. Without that, one test's theme would stay in
 * place for the next, but the application palette is not reset.
 */
#include "ui/theme/terminal_theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

/// The button as the window draws it, page background included.
QImage pictureOf(QPushButton *button)
{
    // The window is grabbed over the button's area rather than grabbing the button alone, so
    // transparent parts show what lies behind them.
    return button->window()->grab(button->geometry()).toImage();
}

/// The colour in the middle of the button's left padding, clear of border and text.
QColor fillOf(QPushButton *button)
{
    const QImage image = pictureOf(button);
    const qreal ratio = image.devicePixelRatio();
    // 8 logical pixels in from the left edge, scaled by the device pixel ratio so the point lands
    // in the same place on high-density screens.
    return image.pixelColor(QPoint(static_cast<int>(8 * ratio), image.height() / 2));
}

} // namespace

class TestTerminalTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void paletteFollowsTheScheme_data();
    void paletteFollowsTheScheme();
    void appliedThemeReachesEveryWidget();
    void filledButtonInDarkYellowHasDarkTextOnYellow();
    void highContrastSchemeUsesArial();
};

void TestTerminalTheme::cleanup()
{
    qApp->setStyleSheet(QString());
}

void TestTerminalTheme::paletteFollowsTheScheme_data()
{
    QTest::addColumn<AppTheme>("theme");
    // One row per scheme, named by its stored name.
    for (const AppTheme theme : appThemes())
        QTest::newRow(qPrintable(appThemeName(theme))) << theme;
}

void TestTerminalTheme::paletteFollowsTheScheme()
{
    QFETCH(AppTheme, theme);
    const TerminalTheme built = TerminalTheme::build(theme);
    const TerminalPalette p = TerminalPalette::forTheme(theme);
    QCOMPARE(built.theme(), theme);
    QCOMPARE(built.terminalPalette(), p);
    QCOMPARE(built.isDark(), appThemeIsDark(theme));

    const QPalette &palette = built.palette();
    QCOMPARE(palette.color(QPalette::Window), p.background());
    QCOMPARE(palette.color(QPalette::WindowText), p.text());
    QCOMPARE(palette.color(QPalette::Base), p.surface());
    QCOMPARE(palette.color(QPalette::Text), p.text());
    // Button text uses the interactive colour rather than the plain text colour.
    QCOMPARE(palette.color(QPalette::ButtonText), p.interactive());
    QCOMPARE(palette.color(QPalette::Highlight), p.accent());
    QCOMPARE(palette.color(QPalette::HighlightedText), p.onAccent());
    QCOMPARE(palette.color(QPalette::PlaceholderText), p.textMuted());
    // Disabled text shares the muted colour with placeholders.
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), p.textMuted());
    // The style sheet must contain the accent's hex name, and it must contain no '@' at all.
    QVERIFY(built.styleSheet().contains(p.accent().name()));
    QVERIFY(!built.styleSheet().contains(QLatin1Char('@')));
}

void TestTerminalTheme::appliedThemeReachesEveryWidget()
{
    const TerminalTheme theme = TerminalTheme::build(AppTheme::lightBlue);
    theme.applyTo(*qApp);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *outlined = new QPushButton(QStringLiteral("Abbrechen"), &window);
    layout->addWidget(outlined);
    window.resize(300, 120);
    window.show();

    QCOMPARE(QApplication::palette().color(QPalette::Window), theme.terminalPalette().background());
    // The theme applied to the application also attaches its palette, so the lookup from any
    // widget finds it.
    QCOMPARE(TerminalPalette::of(outlined), theme.terminalPalette());
    QCOMPARE(
        outlined->palette().color(QPalette::ButtonText), theme.terminalPalette().interactive());
    // An outlined button lets the page show through.
    QCOMPARE(fillOf(outlined), theme.terminalPalette().background());
}

void TestTerminalTheme::filledButtonInDarkYellowHasDarkTextOnYellow()
{
    const TerminalTheme theme = TerminalTheme::build(AppTheme::darkYellow);
    theme.applyTo(*qApp);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *filled = new QPushButton(QStringLiteral("Kommt"), &window);
    // The "filled" variant property selects the filled button style; without it the button is
    // outlined, as in the previous test.
    filled->setProperty("variant", QStringLiteral("filled"));
    layout->addWidget(filled);
    window.resize(300, 120);
    window.show();

    // FFD652 is the darkYellow accent from the palette tests.
    QCOMPARE(fillOf(filled), QColor(0xFFD652));
    // Inside the rounded corners, the darkest pixel is the text colour (its edges are
    // blended with the fill).
    const QImage full = pictureOf(filled);
    // Trimming 6 pixels from each side keeps out the rounded corners and the border, so only fill
    // and text remain.
    const QImage image = full.copy(full.rect().adjusted(6, 6, -6, -6));
    // The scan starts from white, the lightest colour, and keeps any pixel with lower lightness.
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightness() < darkest.lightness())
                darkest = pixel;
        }
    }
    const QColor ink(0x1A1A1A);
    // A tolerance of 6 per channel allows for antialiasing. 1A1A1A is darkYellow's on-accent
    // colour in the palette tests.
    QVERIFY2(qAbs(darkest.red() - ink.red()) <= 6 && qAbs(darkest.green() - ink.green()) <= 6
            && qAbs(darkest.blue() - ink.blue()) <= 6,
        qPrintable(darkest.name()));
}

void TestTerminalTheme::highContrastSchemeUsesArial()
{
    QLabel label(QStringLiteral("Personalnummer"));
    // Here the theme is applied to a single widget rather than to the application.
    TerminalTheme::build(AppTheme::lightContrast).applyTo(&label);
    label.ensurePolished();
    QCOMPARE(label.font().family(), QStringLiteral("Arial"));

    QLabel other(QStringLiteral("Personalnummer"));
    TerminalTheme::build(AppTheme::dark).applyTo(&other);
    other.ensurePolished();
    // Other schemes leave the application font in place.
    QCOMPARE(other.font().family(), QApplication::font().family());
}

QTEST_MAIN(TestTerminalTheme)
#include "test_terminal_theme.moc"
