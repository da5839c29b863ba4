/*
 * Drives the admin PIN gate through its on-screen pad and the keyboard, checking which PIN it
 * accepts, how entry is limited, and how the login lock blocks and counts down. Each test opens
 * the gate as a coroutine task, clicks named child widgets, and waits for the task's result: true
 * for an accepted PIN, false after cancel or a tap on the backdrop. A ManualClock drives the lock,
 * so waits pass only when a test advances it. init builds a fresh profile, settings, screen and
 * lock, so no failure count carries over between tests.
 */
#include "config/memory_secure_store.h"
#include "config/settings_controller.h"
#include "dialog_screen.h"
#include "manual_clock.h"
#include "platform/app_paths.h"
#include "services/login_lock.h"
#include "test_profile.h"
#include "ui/admin/admin_gate.h"
#include "ui/theme/terminal_palette.h"
#include "util/blocking_wait.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Start time that init puts the clock back to before every test.
const QDateTime kNow(QDate(2026, 8, 17), QTime(7, 30), Qt::LocalTime);
// Shown after a wrong PIN that has not yet set off the lock.
const QString kWrong = QStringLiteral("Falsche PIN. Bitte erneut versuchen.");

} // namespace

class TestAdminGate : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestProfile> _profile;
    std::shared_ptr<MemorySecureStore> _secure;
    std::unique_ptr<SettingsController> _controller;
    std::unique_ptr<QWidget> _screen;
    // The lock reads this clock, so its wait shortens only through set() and advance().
    ManualClock _clock{ kNow };
    std::unique_ptr<LoginLock> _lock;

    QCoro::Task<bool> openGate()
    {
        // The title passed here is what comparesWithTheStoredPin expects in the title label.
        return AdminGate::ask(_screen.get(), *_controller, *_lock, QStringLiteral("Administrator"));
    }
    /// The gate on screen; a closed one may linger until the event loop deletes it.
    AdminGate *gate() const
    {
        // Taking only a visible gate skips a closed one from an earlier ask, which matters when a
        // test reopens the gate.
        for (AdminGate *shown : _screen->findChildren<AdminGate *>()) {
            if (shown->isVisible())
                return shown;
        }
        return nullptr;
    }
    QPushButton *button(const QString &name) const
    {
        return gate()->findChild<QPushButton *>(name);
    }
    QLabel *label(const QString &name) const { return gate()->findChild<QLabel *>(name); }
    void press(const QString &digits) const
    {
        // Each digit maps to the button named "numpadKey" plus that digit, for example
        // "numpadKey5".
        for (const QChar digit : digits)
            QTest::mouseClick(button(QStringLiteral("numpadKey") + digit), Qt::LeftButton);
    }
    void confirm(const QString &digits) const
    {
        // With no digits, this submits whatever the field already holds.
        press(digits);
        QTest::mouseClick(button(QStringLiteral("numpadSubmit")), Qt::LeftButton);
    }
    /// The error line, once shown; empty while it is hidden.
    QString errorLine() const
    {
        QLabel *error = label(QStringLiteral("adminGateError"));
        return error->isVisible() ? error->text() : QString();
    }
    void cancel() const
    {
        QTest::mouseClick(button(QStringLiteral("adminGateCancel")), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        // The profile comes first, so that the settings controller loads from and stores below the
        // fresh folder.
        _profile = std::make_unique<TestProfile>();
        _secure = std::make_shared<MemorySecureStore>();
        _controller = blockingWait(SettingsController::load(_secure));
        _screen = showDialogScreen(QSize(1024, 768));
        _clock.set(kNow);
        // Lock switched on: three failures are allowed, then a 30 second wait.
        _lock = std::make_unique<LoginLock>(true, 3, 30s, _clock.clock());
    }
    void cleanup()
    {
        // Torn down in reverse order; the profile goes last, so the old profile comes back only
        // after the controller is gone.
        _screen.reset();
        _controller.reset();
        _profile.reset();
    }

    void comparesWithTheStoredPin_data()
    {
        QTest::addColumn<QString>("installationPin"); // empty: not set
        QTest::addColumn<QString>("storedPin"); // empty: none stored
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");

        // The typed-in 9157 is accepted only while neither an installation PIN nor a stored PIN
        // exists; either one replaces it.
        QTest::newRow("initial PIN") << ""
                                     << ""
                                     << "9157" << true;
        QTest::newRow("other entry without stored PIN") << ""
                                                        << ""
                                                        << "1234" << false;
        QTest::newRow("installation's initial PIN") << "2468"
                                                    << ""
                                                    << "2468" << true;
        QTest::newRow("default replaced by installation") << "2468"
                                                          << ""
                                                          << "9157" << false;
        QTest::newRow("stored PIN") << ""
                                    << "0815"
                                    << "0815" << true;
        QTest::newRow("initial PIN after a change") << ""
                                                    << "0815"
                                                    << "9157" << false;
        QTest::newRow("leading zero matters") << ""
                                              << "0815"
                                              << "815" << false;
    }

    void comparesWithTheStoredPin()
    {
        QFETCH(QString, installationPin);
        QFETCH(QString, storedPin);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // An installation PIN is read from the preferences key "initial_admin_pin".
        if (!installationPin.isEmpty())
            AppPaths::openPreferences()->setValue(
                QStringLiteral("initial_admin_pin"), installationPin);
        if (!storedPin.isEmpty())
            blockingWait(_controller->changeAdminPin(storedPin));

        QCoro::Task<bool> asking = openGate();
        QCOMPARE(label(QStringLiteral("adminGateTitle"))->text(), QStringLiteral("Administrator"));
        confirm(typed);
        if (accepted) {
            QVERIFY(blockingWait(std::move(asking)));
            return;
        }
        // The error shows up asynchronously, hence QTRY. A wrong entry also empties the field.
        QTRY_COMPARE(errorLine(), kWrong);
        QCOMPARE(label(QStringLiteral("adminPinField"))->text(), QString());
        cancel();
        QVERIFY(!blockingWait(std::move(asking)));
    }

    void entryRules()
    {
        QCoro::Task<bool> asking = openGate();
        QPushButton *submit = button(QStringLiteral("numpadSubmit"));
        QLabel *field = label(QStringLiteral("adminPinField"));
        QVERIFY(!submit->isEnabled());

        // Thirteen presses give twelve bullets, because the gate stops taking digits at 12.
        press(QStringLiteral("1234567890123"));
        QCOMPARE(field->text(), QString(12, QChar(0x2022)));
        QVERIFY(submit->isEnabled());
        QTest::mouseClick(button(QStringLiteral("numpadBackspace")), Qt::LeftButton);
        QCOMPARE(field->text().size(), 11);
        QTest::mouseClick(button(QStringLiteral("numpadClear")), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QVERIFY(!submit->isEnabled());

        // This test makes only two wrong entries, so it stays below the lock's three.
        confirm(QStringLiteral("1"));
        QTRY_COMPARE(errorLine(), kWrong);
        // A new digit hides the error, and the backspace after it does not bring the error back.
        press(QStringLiteral("12"));
        QTest::mouseClick(button(QStringLiteral("numpadBackspace")), Qt::LeftButton);
        QCOMPARE(errorLine(), QString());
        // After "12" and one backspace the field holds "1", and that is what gets submitted here.
        confirm(QString());
        QTRY_COMPARE(errorLine(), kWrong);
        press(QStringLiteral("5"));
        QTest::mouseClick(button(QStringLiteral("numpadBackspace")), Qt::LeftButton);
        QTest::mouseClick(button(QStringLiteral("numpadClear")), Qt::LeftButton);
        QCOMPARE(errorLine(), QString());

        // A click at (2,2) hits the backdrop outside the gate's content, which cancels the ask.
        QTest::mouseClick(gate()->findChild<QWidget *>(QStringLiteral("overlayBackdrop")),
            Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!blockingWait(std::move(asking)));
    }

    void lockCountsDownAndOutlivesTheDialog()
    {
        QCoro::Task<bool> asking = openGate();
        QPushButton *submit = button(QStringLiteral("numpadSubmit"));
        confirm(QStringLiteral("1111"));
        QTRY_COMPARE(errorLine(), kWrong);
        confirm(QStringLiteral("2222"));
        QTRY_COMPARE(errorLine(), kWrong);
        confirm(QStringLiteral("3333"));
        // The third wrong entry replaces the error text with the lock countdown and colours the
        // field in the palette's danger colour.
        QTRY_COMPARE(errorLine(), LoginLock::message(30s));
        QVERIFY(label(QStringLiteral("adminPinField"))
                    ->styleSheet()
                    .contains(TerminalPalette::of(gate()).danger().name()));

        // 10 of the 30 seconds have passed, so 20 seconds remain.
        _clock.advance(10s);
        QTRY_COMPARE(errorLine(), LoginLock::message(20s));
        // 30 seconds have passed in all, so the lock has run out.
        _clock.advance(20s);
        // The wait is over; the wrong entry is still flagged until a digit comes.
        QTRY_COMPARE(errorLine(), kWrong);
        QVERIFY(!submit->isEnabled());
        press(QStringLiteral("4"));
        QVERIFY(submit->isEnabled());
        QCOMPARE(errorLine(), QString());

        // The field holds "4", so this is a fourth wrong entry, which locks again. The remaining
        // wait is read from the lock rather than assumed to be 30 seconds.
        confirm(QString());
        QTRY_VERIFY(_lock->blocked(AdminGate::lockKey));
        const LoginLock::Delay remaining = *_lock->blocked(AdminGate::lockKey);
        QTRY_COMPARE(errorLine(), LoginLock::message(remaining));
        press(QStringLiteral("9157"));
        // Both the pad and the keyboard are ignored while the wait lasts.
        QTest::keyClicks(gate(), QStringLiteral("9157"));
        // Nothing piles up behind the wait.
        QCOMPARE(label(QStringLiteral("adminPinField"))->text(), QString());
        QVERIFY(!submit->isEnabled());
        cancel();
        QVERIFY(!blockingWait(std::move(asking)));

        // Reopened during the lock: the remaining wait is there at once.
        _clock.advance(5s);
        // Reopened 5 seconds later, the gate shows the remaining wait minus those 5 seconds
        // straight away.
        asking = openGate();
        QCOMPARE(errorLine(), LoginLock::message(remaining - 5s));
        press(QStringLiteral("9157"));
        QVERIFY(!button(QStringLiteral("numpadSubmit"))->isEnabled());
        cancel();
        QVERIFY(!blockingWait(std::move(asking)));
    }

    void keyboardWorksAsThePad()
    {
        QCoro::Task<bool> asking = openGate();
        QLabel *field = label(QStringLiteral("adminPinField"));
        // The letter is ignored, so four keys give three bullets.
        QTest::keyClicks(gate(), QStringLiteral("12a3"));
        QCOMPARE(field->text(), QString(3, QChar(0x2022)));
        QTest::keyClick(gate(), Qt::Key_Backspace);
        QCOMPARE(field->text().size(), 2);
        // Delete empties the whole field, as numpadClear does.
        QTest::keyClick(gate(), Qt::Key_Delete);
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(gate(), QStringLiteral("9157"));
        // Return submits as numpadSubmit does, and 9157 is accepted because no other PIN is set.
        QTest::keyClick(gate(), Qt::Key_Return);
        QVERIFY(blockingWait(std::move(asking)));
    }

    void successForgetsEarlierFailures()
    {
        QCoro::Task<bool> asking = openGate();
        // Confirms without waiting for the error, so the gate reaches its answer after two
        // failures.
        confirm(QStringLiteral("1111"));
        confirm(QStringLiteral("2222"));
        confirm(QStringLiteral("9157"));
        QVERIFY(blockingWait(std::move(asking)));

        asking = openGate();
        // After the success it takes three fresh failures to set off the lock, which shows that
        // the success cleared the earlier count.
        confirm(QStringLiteral("1111"));
        confirm(QStringLiteral("2222"));
        QTRY_COMPARE(errorLine(), kWrong);
        confirm(QStringLiteral("3333"));
        QTRY_COMPARE(errorLine(), LoginLock::message(30s));
        cancel();
        QVERIFY(!blockingWait(std::move(asking)));
    }

    void lockSwitchedOffNeverWaits()
    {
        // Replaces init's lock with one that is switched off.
        _lock = std::make_unique<LoginLock>(false, 3, 30s, _clock.clock());
        QCoro::Task<bool> asking = openGate();
        // Five wrong entries, more than the three allowed, and each one only shows the wrong-PIN
        // text.
        for (int attempt = 0; attempt < 5; ++attempt) {
            confirm(QStringLiteral("1111"));
            QTRY_COMPARE(errorLine(), kWrong);
        }
        confirm(QStringLiteral("9157"));
        QVERIFY(blockingWait(std::move(asking)));
    }

    void keysFollowTheWindowHeight_data()
    {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("capped");
        // At 1400 pixels the keys stop at 88 pixels; at 380 they stay at their minimum of 38.
        QTest::newRow("tall window: keys capped") << 1400 << true;
        QTest::newRow("small window: keys at least 38") << 380 << false;
    }

    void keysFollowTheWindowHeight()
    {
        QFETCH(int, windowHeight);
        QFETCH(bool, capped);
        _screen->resize(1024, windowHeight);
        QCoro::Task<bool> asking = openGate();
        // The gate fills the window's height, and the key size follows from that height.
        QTRY_COMPARE(gate()->height(), windowHeight);
        QTRY_COMPARE(button(QStringLiteral("numpadKey5"))->height(), capped ? 88 : 38);
        cancel();
        QVERIFY(!blockingWait(std::move(asking)));
    }
};

QTEST_MAIN(TestAdminGate)
#include "test_admin_gate.moc"
