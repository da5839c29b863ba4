/*
 * Checks the phone threshold in ScreenMetrics. A size counts as a phone when either side is below
 * 500, in portrait or landscape. A widget is judged by the size of its window, not by its own
 * size.
 */
#include "ui/theme/screen_metrics.h"

#include <QTest>
#include <QWidget>

class TestScreenMetrics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isPhone_data();
    void isPhone();
    void widgetIsJudgedByItsWindow();
};

void TestScreenMetrics::isPhone_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("phone");
    // The boundary rows show the cut: 499 on the narrow side is a phone, 500 is not, in both
    // orientations.
    QTest::newRow("portrait 499 wide") << QSize(499, 900) << true;
    QTest::newRow("portrait 500 wide") << QSize(500, 900) << false;
    QTest::newRow("landscape 499 high") << QSize(900, 499) << true;
    QTest::newRow("landscape 500 high") << QSize(900, 500) << false;
    QTest::newRow("terminal window") << QSize(1280, 860) << false;
    QTest::newRow("phone") << QSize(390, 844) << true;
}

void TestScreenMetrics::isPhone()
{
    QFETCH(QSize, size);
    QFETCH(bool, phone);
    QCOMPARE(ScreenMetrics::isPhone(size), phone);
}

void TestScreenMetrics::widgetIsJudgedByItsWindow()
{
    QWidget window;
    window.resize(1280, 499);
    auto *child = new QWidget(&window);
    child->resize(100, 100);
    // The 100 by 100 child would count as a phone by itself. Here it follows its 1280 by 499
    // window instead.
    QVERIFY(ScreenMetrics::isPhone(child));
    window.resize(1280, 500);
    // The window has grown to 500 high, so the same child no longer counts as a phone. Its own
    // small size is ignored.
    QVERIFY(!ScreenMetrics::isPhone(child));
}

QTEST_MAIN(TestScreenMetrics)
#include "test_screen_metrics.moc"
