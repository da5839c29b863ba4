/*
 * Checks TerminalPalette: every scheme has twelve opaque colours, and the roles where schemes
 * differ most have fixed values. It also checks the contrast helpers. contrastRatio is symmetric
 * and runs from 1 to 21. onColor picks the dark ink 10161C or white, whichever contrasts more.
 * readableOn keeps a colour at a contrast of 4.5 or more and replaces it otherwise. Finally it
 * checks lerp between two palettes, and lookup of the nearest palette attached to a widget, its
 * parents or the application.
 */
#include "ui/theme/terminal_palette.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

class TestTerminalPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySchemeHasTwelveOpaqueColours();
    void schemeColours_data();
    void schemeColours();
    void contrastRatio_data();
    void contrastRatio();
    void onColorPicksTheInkWithMoreContrast_data();
    void onColorPicksTheInkWithMoreContrast();
    void readableOnKeepsFourAndAHalf_data();
    void readableOnKeepsFourAndAHalf();
    void lerpMovesEveryColour();
    void ofFindsTheNearestAttachedPalette();
};

void TestTerminalPalette::everySchemeHasTwelveOpaqueColours()
{
    // roles() is the list that the colour loops below and in lerpMovesEveryColour walk through.
    QCOMPARE(TerminalPalette::roles().size(), 12);
    for (const AppTheme theme : appThemes()) {
        const TerminalPalette palette = TerminalPalette::forTheme(theme);
        for (const TerminalPalette::Role role : TerminalPalette::roles()) {
            const QColor colour = palette.color(role);
            // Every role must be valid and fully opaque (alpha 255), for every scheme. The failure
            // message names the scheme and the role's number.
            QVERIFY2(colour.isValid() && colour.alpha() == 255,
                qPrintable(QStringLiteral("%1, role %2")
                               .arg(appThemeName(theme))
                               .arg(static_cast<int>(role))));
        }
    }
    // A default-constructed palette equals the dark scheme.
    QCOMPARE(TerminalPalette(), TerminalPalette::forTheme(AppTheme::dark));
}

// One row per scheme with the roles where the schemes differ most.
void TestTerminalPalette::schemeColours_data()
{
    QTest::addColumn<AppTheme>("theme");
    QTest::addColumn<QList<QRgb>>("expected"); // background, outline, accent, text, onAccent
    QTest::newRow("dark") << AppTheme::dark
                          << QList<QRgb>{ 0xFF12161C, 0xFF333E4D, 0xFF2F80ED, 0xFFF5F7FA,
                                 0xFFFFFFFF };
    QTest::newRow("darkYellow") << AppTheme::darkYellow
                                << QList<QRgb>{ 0xFF12161C, 0xFF333E4D, 0xFFFFD652, 0xFFF5F7FA,
                                       0xFF1A1A1A };
    QTest::newRow("light") << AppTheme::light
                           << QList<QRgb>{ 0xFFE9ECEF, 0xFFB9C2CC, 0xFF37474F, 0xFF1B2430,
                                  0xFFFFFFFF };
    QTest::newRow("lightBlue") << AppTheme::lightBlue
                               << QList<QRgb>{ 0xFFD3E4F6, 0xFF8FB6DF, 0xFF0B4C8C, 0xFF0E2438,
                                      0xFFFFFFFF };
    QTest::newRow("lightSand") << AppTheme::lightSand
                               << QList<QRgb>{ 0xFFF0E2C8, 0xFFC9B189, 0xFF8A4B12, 0xFF32261A,
                                      0xFFFFFFFF };
    QTest::newRow("lightWhite") << AppTheme::lightWhite
                                << QList<QRgb>{ 0xFFFFFFFF, 0xFFB0B8C1, 0xFF1F5FA8, 0xFF14181D,
                                       0xFFFFFFFF };
    QTest::newRow("lightContrast")
        << AppTheme::lightContrast
        << QList<QRgb>{ 0xFFFFFFFF, 0xFF000000, 0xFF0033CC, 0xFF000000, 0xFFFFFFFF };
}

void TestTerminalPalette::schemeColours()
{
    QFETCH(AppTheme, theme);
    QFETCH(QList<QRgb>, expected);
    const TerminalPalette palette = TerminalPalette::forTheme(theme);
    const QList<QRgb> actual = { palette.background().rgba(), palette.outline().rgba(),
        palette.accent().rgba(), palette.text().rgba(), palette.onAccent().rgba() };
    QCOMPARE(actual, expected);
}

void TestTerminalPalette::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("expected");
    // 21 is the largest ratio these rows check, reached only by black against white.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    // Identical colours give the smallest ratio, 1.
    QTest::newRow("same colour") << QColor(0x2F80ED) << QColor(0x2F80ED) << 1.0;
    // Grey 777777 on white gives 4.478, just under 4.5.
    QTest::newRow("grey 777777 on white") << QColor(0x777777) << QColor(Qt::white) << 4.478;
}

void TestTerminalPalette::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, expected);
    // The comparison allows 0.001 either way, and the message shows the actual value on failure.
    QVERIFY2(qAbs(::contrastRatio(first, second) - expected) < 0.001,
        qPrintable(QString::number(::contrastRatio(first, second))));
}

void TestTerminalPalette::onColorPicksTheInkWithMoreContrast_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("expected");
    // The ink is a near-black, not pure black, and it is the same colour readableOn uses as its
    // replacement below.
    const QColor ink = QColor::fromRgba(0xFF10161C);
    // The light yellow accent contrasts more with the dark ink than with white.
    QTest::newRow("yellow accent takes ink") << QColor(0xFFD652) << ink;
    QTest::newRow("blue accent takes white") << QColor(0x0033CC) << QColor(Qt::white);
    // Pure white gets the ink, since white on white would give a ratio of 1.
    QTest::newRow("white takes ink") << QColor(Qt::white) << ink;
    QTest::newRow("dark background takes white") << QColor(0x12161C) << QColor(Qt::white);
}

void TestTerminalPalette::onColorPicksTheInkWithMoreContrast()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, expected);
    QCOMPARE(onColor(colour), expected);
}

void TestTerminalPalette::readableOnKeepsFourAndAHalf_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("expected");
    // 797488 on white has a contrast of 4.500006, 697D71 one of 4.4002.
    QTest::newRow("4.5 kept") << QColor(0x797488) << QColor(0x797488);
    // 697D71 falls short of 4.5 against white, so it is replaced. The replacement is the dark ink,
    // which contrasts more with the white background.
    QTest::newRow("4.4 replaced") << QColor(0x697D71) << QColor::fromRgba(0xFF10161C);
}

void TestTerminalPalette::readableOnKeepsFourAndAHalf()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, expected);
    QCOMPARE(readableOn(colour, Qt::white), expected);
}

void TestTerminalPalette::lerpMovesEveryColour()
{
    const TerminalPalette dark = TerminalPalette::forTheme(AppTheme::dark);
    const TerminalPalette white = TerminalPalette::forTheme(AppTheme::lightWhite);
    // The ends of lerp are exact: 0 gives the first palette and 1 gives the second.
    QCOMPARE(dark.lerp(white, 0.0), dark);
    QCOMPARE(dark.lerp(white, 1.0), white);
    const TerminalPalette half = dark.lerp(white, 0.5);
    // background 12161C halfway to FFFFFF
    QCOMPARE(half.background(), QColor(0x89, 0x8B, 0x8E));
    for (const TerminalPalette::Role role : TerminalPalette::roles()) {
        const QColor from = dark.color(role);
        const QColor to = white.color(role);
        const QColor between = half.color(role);
        // Doubling the channel and comparing it with the sum allows a difference of 1, so a half
        // may round either way.
        QVERIFY(qAbs(between.red() * 2 - (from.red() + to.red())) <= 1);
        QVERIFY(qAbs(between.green() * 2 - (from.green() + to.green())) <= 1);
        QVERIFY(qAbs(between.blue() * 2 - (from.blue() + to.blue())) <= 1);
    }
}

void TestTerminalPalette::ofFindsTheNearestAttachedPalette()
{
    QWidget window;
    auto *page = new QWidget(&window);
    auto *label = new QWidget(page);
    // Nothing is attached yet, so the lookup falls back to the dark scheme.
    QCOMPARE(TerminalPalette::of(label), TerminalPalette::forTheme(AppTheme::dark));

    // A palette attached to the application is found from any widget that has no closer palette.
    TerminalPalette::forTheme(AppTheme::lightSand).attachTo(qApp);
    QCOMPARE(TerminalPalette::of(label), TerminalPalette::forTheme(AppTheme::lightSand));

    // The window's own palette wins over the application's.
    TerminalPalette::forTheme(AppTheme::lightBlue).attachTo(&window);
    QCOMPARE(TerminalPalette::of(label), TerminalPalette::forTheme(AppTheme::lightBlue));

    // The page is the closest ancestor of the label, so its palette wins over the window's.
    TerminalPalette::forTheme(AppTheme::lightContrast).attachTo(page);
    QCOMPARE(TerminalPalette::of(label), TerminalPalette::forTheme(AppTheme::lightContrast));
    // Lookup goes only upward: the window still sees its own palette, not the one attached to its
    // child page.
    QCOMPARE(TerminalPalette::of(&window), TerminalPalette::forTheme(AppTheme::lightBlue));
}

QTEST_MAIN(TestTerminalPalette)
#include "test_terminal_palette.moc"
