/*
 * Checks the staff-number identify screen under the dark terminal theme. It covers the pure layout
 * calculation for a given height, the six-place slot string, and a shown view driven through
 * setState. Each widget test shows a 480 by 800 view and finds its parts by object name, so those
 * names are part of what is checked. setState takes the typed digits, a busy flag, a third flag
 * kept false here and an optional battery level.
 */
#include "ui/theme/terminal_palette.h"
#include "ui/theme/terminal_theme.h"
#include "ui/views/identify_view.h"
#include "ui/views/staff_number_display.h"
#include "ui/widgets/tinted_box.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestIdentifyView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layoutFollowsTheAvailableHeight_data();
    void layoutFollowsTheAvailableHeight();
    void slotsPadWithUnderscores();
    void displayAndSubmitFollowTheDigits();
    void busyReplacesTheNumpad();
    void batteryWarningOnlyWhenGiven();
    void keysReachTheSignals();
};

void TestIdentifyView::initTestCase()
{
    // The theme is applied once to the whole application before any test, so palette colours read
    // later come from the dark theme.
    TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
}

void TestIdentifyView::layoutFollowsTheAvailableHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("display");
    QTest::addColumn<double>("keys");

    // Expected key heights are written as the height less an allowance, divided by five, and the
    // allowance differs between compact, normal and normal with nfc. 600 is compact and gives
    // 83.2, while 620 is already normal and gives 77.2, so the switch lies between them.
    QTest::newRow("600 compact") << 600 << false << true << 64 << (600.0 - 184) / 5;
    // At 1000 the normal formula would give 153.2, so 88 acts as an upper cap. At 350 the compact
    // formula would give 33.2, so 40 acts as a floor.
    QTest::newRow("1000 capped") << 1000 << false << false << 92 << 88.0;
    QTest::newRow("350 raised") << 350 << false << true << 64 << 40.0;
    QTest::newRow("700 normal with nfc") << 700 << true << false << 92 << (700.0 - 324) / 5;
    QTest::newRow("620 is not compact") << 620 << false << false << 92 << (620.0 - 234) / 5;
}

void TestIdentifyView::layoutFollowsTheAvailableHeight()
{
    QFETCH(int, height);
    QFETCH(bool, nfc);
    QFETCH(bool, compact);
    QFETCH(int, display);
    QFETCH(double, keys);
    // layoutFor is static and needs no widget, so rows can cover heights at which no window is
    // shown.
    const IdentifyView::Layout layout = IdentifyView::layoutFor(height, nfc);
    QCOMPARE(layout.compact, compact);
    QCOMPARE(layout.displayHeight, display);
    QCOMPARE(layout.keyHeight, keys);
}

void TestIdentifyView::slotsPadWithUnderscores()
{
    // Empty input gives six underscores and a full number passes through unchanged, so each case
    // shown yields six characters.
    QCOMPARE(StaffNumberDisplay::slots(QString()), QStringLiteral("______"));
    QCOMPARE(StaffNumberDisplay::slots(QStringLiteral("47")), QStringLiteral("47____"));
    QCOMPARE(StaffNumberDisplay::slots(QStringLiteral("471100")), QStringLiteral("471100"));
}

void TestIdentifyView::displayAndSubmitFollowTheDigits()
{
    IdentifyView view;
    view.resize(480, 800);
    view.show();
    const TerminalPalette palette = TerminalPalette::of(&view);
    auto *box = view.findChild<TintedBox *>(QStringLiteral("staffNumberBox"));
    auto *submit = view.findChild<QPushButton *>(QStringLiteral("numpadSubmit"));
    view.setState(QString(), false, false, std::nullopt);
    // With no digits the box takes the outline colour and submit is disabled. The first digit
    // switches the box to the accent colour and enables submit.
    QCOMPARE(box->color(), palette.outline());
    QVERIFY(!submit->isEnabled());
    view.setState(QStringLiteral("4"), false, false, std::nullopt);
    QCOMPARE(box->color(), palette.accent());
    QVERIFY(submit->isEnabled());
    QCOMPARE(view.findChild<StaffNumberDisplay *>()->digits(), QStringLiteral("4"));
}

void TestIdentifyView::busyReplacesTheNumpad()
{
    IdentifyView view;
    view.resize(480, 800);
    view.show();
    // The busy flag hides the numpad, submit included, and shows the progress bar. isVisible means
    // something here only because the view was shown.
    view.setState(QStringLiteral("4711"), true, false, std::nullopt);
    QVERIFY(view.findChild<QProgressBar *>(QStringLiteral("identifyProgress"))->isVisible());
    QVERIFY(!view.findChild<QPushButton *>(QStringLiteral("numpadSubmit"))->isVisible());
}

void TestIdentifyView::batteryWarningOnlyWhenGiven()
{
    IdentifyView view;
    view.resize(480, 800);
    view.show();
    auto *warning = view.findChild<QWidget *>(QStringLiteral("batteryWarning"));
    // A level shows the warning with that level in its text, and nullopt hides it again.
    view.setState(QString(), false, false, 14);
    QVERIFY(warning->isVisible());
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("batteryWarningText"))->text(),
        QStringLiteral("Akku 14 % — bitte das Terminal ans Netz."));
    view.setState(QString(), false, false, std::nullopt);
    QVERIFY(!warning->isVisible());
}

void TestIdentifyView::keysReachTheSignals()
{
    IdentifyView view;
    view.resize(480, 800);
    view.show();
    // One digit is set first so submit is enabled, since a click on a disabled button emits no
    // signal.
    view.setState(QStringLiteral("1"), false, false, std::nullopt);
    QSignalSpy digits(&view, &IdentifyView::digitPressed);
    QSignalSpy submit(&view, &IdentifyView::submitPressed);
    QSignalSpy clear(&view, &IdentifyView::clearPressed);
    QTest::mouseClick(view.findChild<QWidget *>(QStringLiteral("numpadKey7")), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QWidget *>(QStringLiteral("numpadSubmit")), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QWidget *>(QStringLiteral("numpadClear")), Qt::LeftButton);
    QCOMPARE(digits.size(), 1);
    // The digit arrives as the key's text, in the first argument of the first emission.
    QCOMPARE(digits.first().first().toString(), QStringLiteral("7"));
    QCOMPARE(submit.size(), 1);
    QCOMPARE(clear.size(), 1);
}

QTEST_MAIN(TestIdentifyView)
#include "tst_identify_view.moc"
