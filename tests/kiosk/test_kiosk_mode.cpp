/*
 * Checks KioskMode on a plain widget: preparing the window in its normal or kiosk form, engaging
 * and releasing the lock, exiting the app, and the platform status. Each test gets a fresh
 * TestProfile, so stored preferences such as window_bounds cannot carry over between tests, and a
 * new RecordingWindow whose list of received keys shows which presses the kiosk lock swallows.
 * Geometry checks poll with QTRY_ macros because a window's geometry can settle only after the
 * call that changed it returns.
 */
#include "kiosk/kiosk_mode.h"
#include "kiosk/window_geometry.h"
#include "platform/app_paths.h"
#include "test_profile.h"

#include <QKeyEvent>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

/// A terminal window that remembers which keys reached it.
class RecordingWindow : public QWidget
{
public:
    // Key codes in the order they arrived, including modifier keys pressed on their own.
    QList<int> keys;

protected:
    // The key is recorded before the base handler runs, so the usual handling of the key still
    // takes place.
    void keyPressEvent(QKeyEvent *event) override
    {
        keys.append(event->key());
        QWidget::keyPressEvent(event);
    }
};

// A rectangle that differs from any full-screen geometry, so tests can tell restored bounds from
// the kiosk size.
const QRect kNormalBounds(120, 90, 1000, 700);

} // namespace

class TestKioskMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void prepareNormalWindow();
    void prepareNormalWindowAtStoredBounds();
    void prepareKioskWindow();
    void engagedWindowRefusesCloseAndEndingKeys();
    void releaseRestoresTheNormalWindow();
    void exitAppStoresGeometryAndCloses_data();
    void exitAppStoresGeometryAndCloses();
    void statusHasNoDeviceLock();

private:
    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<RecordingWindow> _window;
    // Created with the window as its argument in init and never deleted by the test itself.
    KioskMode *_kiosk = nullptr;
};

void TestKioskMode::init()
{
    _profile = std::make_unique<TestProfile>();
    _window = std::make_unique<RecordingWindow>();
    _kiosk = new KioskMode(_window.get());
}

void TestKioskMode::cleanup()
{
    _window.reset();
    _profile.reset();
}

void TestKioskMode::prepareNormalWindow()
{
    // The argument false asks for the normal, framed window.
    _kiosk->prepareWindow(false);
    QVERIFY(_window->isVisible());
    QVERIFY(!_window->isFullScreen());
    QCOMPARE(_window->windowTitle(), QStringLiteral("Arbeitszeiterfassung"));
    QCOMPARE(_window->minimumSize(), QSize(900, 640));
    QVERIFY(!_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(_kiosk->windowGeometry().isTracking());
    QVERIFY(!_kiosk->isEngaged());
}

void TestKioskMode::prepareNormalWindowAtStoredBounds()
{
    // Stores the bounds as JSON before preparing; the normal window must then open at exactly
    // those bounds.
    AppPaths::openPreferences()->setValue(QStringLiteral("window_bounds"),
        QStringLiteral(R"({"left":120.0,"top":90.0,"width":1000.0,"height":700.0})"));
    _kiosk->prepareWindow(false);
    QTRY_COMPARE(_window->geometry(), kNormalBounds);
}

void TestKioskMode::prepareKioskWindow()
{
    _kiosk->prepareWindow(true);
    QVERIFY(_window->isVisible());
    QVERIFY(_window->isFullScreen());
    QVERIFY(_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(_window->windowTitle(), QStringLiteral("Arbeitszeiterfassung"));
    // While the window is in its kiosk form, its geometry is not tracked.
    QVERIFY(!_kiosk->windowGeometry().isTracking());
}

void TestKioskMode::engagedWindowRefusesCloseAndEndingKeys()
{
    _kiosk->prepareWindow(false);
    _kiosk->engage();
    QVERIFY(_kiosk->isEngaged());
    QVERIFY(_window->isFullScreen());
    QVERIFY(_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!_kiosk->windowGeometry().isTracking());

    // While the lock is engaged, close() reports a refusal and the window stays shown.
    QVERIFY(!_window->close());
    QVERIFY(_window->isVisible());

    QTest::keyClick(_window.get(), Qt::Key_Escape);
    QTest::keyClick(_window.get(), Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(_window.get(), Qt::Key_5);
    QTest::keyClick(_window.get(), Qt::Key_F4);
    // Only the keys that would end the window are swallowed; the Alt that comes before F4
    // on its own is harmless.
    QCOMPARE(_window->keys, (QList<int>{ Qt::Key_Alt, Qt::Key_5, Qt::Key_F4 }));

    // After release, Escape reaches the window again and closing succeeds.
    _kiosk->release();
    _window->keys.clear();
    QTest::keyClick(_window.get(), Qt::Key_Escape);
    QCOMPARE(_window->keys, QList<int>{ Qt::Key_Escape });
    QVERIFY(_window->close());
    QVERIFY(!_window->isVisible());
}

void TestKioskMode::releaseRestoresTheNormalWindow()
{
    _kiosk->prepareWindow(false);
    // The normal bounds are set before engaging, so release has a known geometry to return to.
    _window->setGeometry(kNormalBounds);
    QTRY_COMPARE(_window->geometry(), kNormalBounds);

    _kiosk->engage();
    QTRY_VERIFY(_window->geometry() != kNormalBounds);

    _kiosk->release();
    QVERIFY(!_kiosk->isEngaged());
    QVERIFY(!_window->isFullScreen());
    QVERIFY(!_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(_window->isVisible());
    QVERIFY(_kiosk->windowGeometry().isTracking());
    // Release returns to the bounds that were set before engaging, not to the full-screen size.
    QTRY_COMPARE(_window->geometry(), kNormalBounds);
}

void TestKioskMode::exitAppStoresGeometryAndCloses_data()
{
    QTest::addColumn<bool>("engaged");
    // Exiting is checked from both the normal state and the engaged state.
    QTest::newRow("normal window") << false;
    QTest::newRow("kiosk") << true;
}

void TestKioskMode::exitAppStoresGeometryAndCloses()
{
    QFETCH(bool, engaged);
    _kiosk->prepareWindow(false);
    _window->setGeometry(kNormalBounds);
    QTRY_COMPARE(_window->geometry(), kNormalBounds);
    if (engaged)
        _kiosk->engage();

    // Even from the full-screen, engaged state, exitApp must store the normal bounds, hide the
    // window, end the lock and stop tracking.
    _kiosk->exitApp();
    QVERIFY(!_window->isVisible());
    QVERIFY(!_kiosk->isEngaged());
    QVERIFY(!_kiosk->windowGeometry().isTracking());
    QCOMPARE(WindowGeometry::storedBounds(), std::optional<QRect>(kNormalBounds));
}

void TestKioskMode::statusHasNoDeviceLock()
{
    // The status needs no instance; on this platform it reports no device owner, no kiosk grade
    // and no support, and toString has a fixed format.
    const KioskStatus status = KioskMode::status();
    QVERIFY(!status.deviceOwner());
    QCOMPARE(status.grade(), KioskGrade::none);
    QVERIFY(!status.supported());
    QCOMPARE(status.toString(),
        QStringLiteral("KioskStatus(deviceOwner: false, grade: none, supported: false)"));
}

// QTEST_MAIN is needed here because the tests create widgets.
QTEST_MAIN(TestKioskMode)
#include "test_kiosk_mode.moc"
