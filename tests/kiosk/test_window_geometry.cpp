/*
 * Tests WindowGeometry, which keeps a kiosk window's bounds as a JSON object under one preferences
 * key. Data rows fix which stored rectangles storedBounds accepts and where centredIn puts the
 * window on several work areas. The other tests drive a real QWidget through restore, centring,
 * delayed saving while tracking, and saveNow. init gives each test function and row a fresh
 * profile and window. main gives the offscreen platform one screen equal to kWorkArea, which the
 * centring checks need.
 */
#include "kiosk/window_geometry.h"
#include "platform/app_paths.h"
#include "test_profile.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace std::chrono_literals;

namespace {

// store writes raw text under this key, so malformed values reach storedBounds.
const QString kBoundsKey = QStringLiteral("window_bounds");
/// The work area of the primary display this test runs on (see main below).
const QRect kWorkArea(0, 0, 1366, 728);

// Writes the text into the current test profile's preferences as it is.
void store(const QString &text)
{
    AppPaths::openPreferences()->setValue(kBoundsKey, text);
}

} // namespace

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storedBounds_data();
    void storedBounds();
    void centredIn_data();
    void centredIn();
    void restorePutsTheWindowAtTheStoredBounds();
    void rejectedBoundsLeaveTheWindowToCentring();
    void burstOfMovesIsSavedOnceAfterTheLast();
    void stopTrackingDropsThePendingSave();
    void fullScreenAndMinimisedAreNotSaved_data();
    void fullScreenAndMinimisedAreNotSaved();

private:
    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<QWidget> _window;
};

// A new profile per test and per data row keeps earlier saves out of later reads.
void TestWindowGeometry::init()
{
    _profile = std::make_unique<TestProfile>();
    _window = std::make_unique<QWidget>();
}

void TestWindowGeometry::cleanup()
{
    _window.reset();
    _profile.reset();
}

// Width 900 and height 640 are the smallest sizes kept. Left and top may reach -200 (left -250 and
// top -201 are dropped) and 20000 (top 20001 is dropped). A null expected QRect means no bounds.
void TestWindowGeometry::storedBounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("expected"); // null: none
    QTest::addColumn<bool>("warns");

    QTest::newRow("usable") << R"({"left":100.0,"top":50.0,"width":1280.0,"height":860.0})"
                            << QRect(100, 50, 1280, 860) << false;
    QTest::newRow("smallest size")
        << R"({"left":0,"top":0,"width":900,"height":640})" << QRect(0, 0, 900, 640) << false;
    QTest::newRow("width 800") << R"({"left":0,"top":0,"width":800,"height":700})" << QRect()
                               << false;
    QTest::newRow("height 639") << R"({"left":0,"top":0,"width":1000,"height":639})" << QRect()
                                << false;
    QTest::newRow("left -150, partly on a monitor to the left")
        << R"({"left":-150,"top":10,"width":1000,"height":700})" << QRect(-150, 10, 1000, 700)
        << false;
    QTest::newRow("left -200") << R"({"left":-200,"top":-200,"width":1000,"height":700})"
                               << QRect(-200, -200, 1000, 700) << false;
    QTest::newRow("left -250") << R"({"left":-250,"top":10,"width":1000,"height":700})" << QRect()
                               << false;
    QTest::newRow("top -201") << R"({"left":0,"top":-201,"width":1000,"height":700})" << QRect()
                              << false;
    QTest::newRow("left 20000") << R"({"left":20000,"top":20000,"width":1000,"height":700})"
                                << QRect(20000, 20000, 1000, 700) << false;
    QTest::newRow("top 20001") << R"({"left":0,"top":20001,"width":1000,"height":700})" << QRect()
                               << false;
    // Missing fields and non-objects are dropped silently, while a width given as text and
    // unparsable JSON also log the warning matched in storedBounds.
    QTest::newRow("height missing") << R"({"left":0,"top":0,"width":1000})" << QRect() << false;
    QTest::newRow("not an object") << R"([0,0,1000,700])" << QRect() << false;
    QTest::newRow("width a text") << R"({"left":0,"top":0,"width":"1000","height":700})" << QRect()
                                  << true;
    QTest::newRow("no JSON") << "{left:0" << QRect() << true;
}

void TestWindowGeometry::storedBounds()
{
    QFETCH(QString, text);
    QFETCH(QRect, expected);
    QFETCH(bool, warns);
    store(text);
    // Rows that must stay silent fail on any warning at all.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fenstergeometrie unlesbar: "));
    else
        QTest::failOnWarning(QRegularExpression(".*"));

    const std::optional<QRect> bounds = WindowGeometry::storedBounds();
    // An empty optional becomes a null QRect, matching the rows that expect no bounds.
    QCOMPARE(bounds.value_or(QRect()), expected);
}

// Expected rectangles take 1280 x 860, cut to the work area and centred in it. On 1366 x 728 the
// left edge is (1366 - 1280) / 2 = 43 and the height is 728. On full HD below a 40-pixel bar the
// top is 40 + (1040 - 860) / 2 = 130. The tablet gets its whole area, although that is under the
// 900 x 640 minimum.
void TestWindowGeometry::centredIn_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1366 x 728: full height, at the top")
        << QRect(0, 0, 1366, 728) << QRect(43, 0, 1280, 728);
    QTest::newRow("full HD with a taskbar at the top")
        << QRect(0, 40, 1920, 1040) << QRect(320, 130, 1280, 860);
    QTest::newRow("secondary origin") << QRect(-1280, 0, 1280, 1024) << QRect(-1280, 82, 1280, 860);
    QTest::newRow("small tablet") << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600);
}

void TestWindowGeometry::centredIn()
{
    QFETCH(QRect, workArea);
    QFETCH(QRect, expected);
    QCOMPARE(WindowGeometry::centredIn(workArea), expected);
}

// Bounds reaching 150 pixels past the left edge are applied unchanged, along with the 900 x 640
// minimum size.
void TestWindowGeometry::restorePutsTheWindowAtTheStoredBounds()
{
    store(R"({"left":-150,"top":40,"width":1100,"height":700})");
    WindowGeometry geometry(_window.get());
    _window->show();
    QVERIFY(geometry.restore());
    QTRY_COMPARE(_window->geometry(), QRect(-150, 40, 1100, 700));
    QCOMPARE(_window->minimumSize(), QSize(900, 640));
}

void TestWindowGeometry::rejectedBoundsLeaveTheWindowToCentring()
{
    // Width 800 is under the minimum, so restore reports false and centring takes over.
    store(R"({"left":100,"top":40,"width":800,"height":700})");
    WindowGeometry geometry(_window.get());
    _window->show();
    QVERIFY(!geometry.restore());

    // The expected rectangle below is centredIn(kWorkArea) only if main's screen setup took
    // effect.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), kWorkArea);
    geometry.centerOnPrimaryDisplay();
    QTRY_COMPARE(_window->geometry(), QRect(43, 0, 1280, 728));
    QCOMPARE(_window->minimumSize(), QSize(900, 640));
}

void TestWindowGeometry::burstOfMovesIsSavedOnceAfterTheLast()
{
    // Long enough that the burst below cannot outlast it.
    WindowGeometry geometry(_window.get(), 500ms);
    _window->setGeometry(10, 10, 1000, 700);
    _window->show();
    QCoreApplication::processEvents();
    geometry.startTracking();

    // The moves end at 10 + 20 * 5 = 110 and 10 + 10 * 5 = 60. Within the 500 ms delay a save is
    // pending and nothing is stored yet.
    for (int step = 1; step <= 5; ++step) {
        _window->move(10 + 20 * step, 10 + 10 * step);
        QCoreApplication::processEvents();
    }
    QVERIFY(geometry.isSavePending());
    QVERIFY(!WindowGeometry::storedBounds().has_value());

    // Once the delay has passed, the stored bounds equal the window's final geometry.
    QTRY_VERIFY(!geometry.isSavePending());
    QCOMPARE(_window->pos(), QPoint(110, 60));
    QCOMPARE(WindowGeometry::storedBounds(), std::optional<QRect>(_window->geometry()));
}

// A resize starts a 50 ms delayed save. stopTracking drops it, later moves start none, and nothing
// reaches the preferences.
void TestWindowGeometry::stopTrackingDropsThePendingSave()
{
    WindowGeometry geometry(_window.get(), 50ms);
    _window->setGeometry(10, 10, 1000, 700);
    _window->show();
    QCoreApplication::processEvents();
    geometry.startTracking();
    _window->resize(1100, 760);
    QTRY_VERIFY(geometry.isSavePending());

    geometry.stopTracking();
    QVERIFY(!geometry.isSavePending());
    _window->move(30, 30);
    QCoreApplication::processEvents();
    QVERIFY(!geometry.isSavePending());
    QVERIFY(!WindowGeometry::storedBounds().has_value());
}

void TestWindowGeometry::fullScreenAndMinimisedAreNotSaved_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("full screen") << Qt::WindowFullScreen;
    QTest::newRow("minimised") << Qt::WindowMinimized;
}

// saveNow keeps the older bounds while the window is full screen or minimised. Back in the normal
// state, the same call stores 200, 20, 950, 650.
void TestWindowGeometry::fullScreenAndMinimisedAreNotSaved()
{
    QFETCH(Qt::WindowState, state);
    store(R"({"left":100,"top":40,"width":1000,"height":700})");
    WindowGeometry geometry(_window.get());
    _window->setGeometry(200, 20, 950, 650);
    _window->show();
    _window->setWindowState(state);
    QCoreApplication::processEvents();

    geometry.saveNow();
    QCOMPARE(WindowGeometry::storedBounds(), std::optional<QRect>(QRect(100, 40, 1000, 700)));

    _window->setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(_window->geometry(), QRect(200, 20, 950, 650));
    geometry.saveNow();
    QCOMPARE(WindowGeometry::storedBounds(), std::optional<QRect>(QRect(200, 20, 950, 650)));
}

// The offscreen platform is given one primary display with the work area of a common
// laptop panel, so that centring can be checked against a known screen.
int main(int argc, char **argv)
{
    QTemporaryDir configDir;
    const QString configPath = configDir.filePath(QStringLiteral("screens.json"));
    {
        // The inner scope closes the file before the platform reads it.
        QFile config(configPath);
        if (!config.open(QIODevice::WriteOnly))
            return 2;
        config.write(QStringLiteral(R"({"screens":[{"name":"panel","x":%1,"y":%2,)"
                                    R"("width":%3,"height":%4,"logicalDpi":96,"dpr":1}]})")
                         .arg(kWorkArea.x())
                         .arg(kWorkArea.y())
                         .arg(kWorkArea.width())
                         .arg(kWorkArea.height())
                         .toUtf8());
    }
    // Set before QApplication exists, because the platform plugin and its options are read when it
    // is built.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configPath.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowGeometry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_geometry.moc"
