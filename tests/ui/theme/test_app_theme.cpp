/*
 * Checks the mapping between AppTheme values and their stored names, German labels and dark or
 * light brightness. appThemeFromName accepts only an exact stored name. Any other text falls back
 * to dark: a different case, a label, surrounding space, or an empty string. Each scheme must also
 * round-trip from name to theme. The last test fixes the order in which appThemes lists the
 * schemes.
 */
#include "ui/theme/app_theme.h"

#include <QTest>

class TestAppTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromName_data();
    void fromName();
    void everySchemeHasNameLabelAndBrightness_data();
    void everySchemeHasNameLabelAndBrightness();
    void pickerOrder();
};

void TestAppTheme::fromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<AppTheme>("expected");
    QTest::newRow("light") << "light" << AppTheme::light;
    QTest::newRow("lightContrast") << "lightContrast" << AppTheme::lightContrast;
    QTest::newRow("darkYellow") << "darkYellow" << AppTheme::darkYellow;
    // Matching is case sensitive: "Light" is not "light", so the result is the fallback, dark.
    QTest::newRow("other case") << "Light" << AppTheme::dark;
    // A display label is not accepted as a name, even though it belongs to a real scheme.
    QTest::newRow("label instead of name") << "Hell" << AppTheme::dark;
    // The input is not trimmed; a single leading space is enough to fall back to dark.
    QTest::newRow("surrounding space") << " light" << AppTheme::dark;
    QTest::newRow("empty") << "" << AppTheme::dark;
}

void TestAppTheme::fromName()
{
    QFETCH(QString, name);
    QFETCH(AppTheme, expected);
    QCOMPARE(appThemeFromName(name), expected);
}

void TestAppTheme::everySchemeHasNameLabelAndBrightness_data()
{
    QTest::addColumn<AppTheme>("theme");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << AppTheme::dark << "dark"
                          << "Dunkel" << true;
    QTest::newRow("darkYellow") << AppTheme::darkYellow << "darkYellow"
                                << "Dunkel Gelb" << true;
    QTest::newRow("light") << AppTheme::light << "light"
                           << "Hell" << false;
    QTest::newRow("lightBlue") << AppTheme::lightBlue << "lightBlue"
                               << "Hell Blau" << false;
    QTest::newRow("lightSand") << AppTheme::lightSand << "lightSand"
                               << "Hell Sand" << false;
    QTest::newRow("lightWhite") << AppTheme::lightWhite << "lightWhite"
                                << "Hell Weiß" << false;
    QTest::newRow("lightContrast") << AppTheme::lightContrast << "lightContrast"
                                   << "Hell Kontrast" << false;
}

// The rows cover all seven schemes, the same set that pickerOrder expects from appThemes.
void TestAppTheme::everySchemeHasNameLabelAndBrightness()
{
    QFETCH(AppTheme, theme);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, dark);
    QCOMPARE(appThemeName(theme), name);
    QCOMPARE(appThemeLabel(theme), label);
    QCOMPARE(appThemeIsDark(theme), dark);
    // Round trip: the name a scheme reports must lead back to that same scheme.
    QCOMPARE(appThemeFromName(name), theme);
}

void TestAppTheme::pickerOrder()
{
    // The dark schemes come first, then the light ones, with the high-contrast scheme last.
    QCOMPARE(appThemes(),
        (QList<AppTheme>{ AppTheme::dark, AppTheme::darkYellow, AppTheme::light,
            AppTheme::lightBlue, AppTheme::lightSand, AppTheme::lightWhite,
            AppTheme::lightContrast }));
}

// Runs without creating an application object, since these functions need no widgets.
QTEST_APPLESS_MAIN(TestAppTheme)
#include "test_app_theme.moc"
