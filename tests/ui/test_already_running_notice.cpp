/*
 * Checks the notice shown when the terminal is already running: its window title, texts, icon,
 * dark palette and default close delay. It also checks how the notice ends: the close button and
 * the countdown both hand exit code 0 to the exit action the test injects. The countdown starts
 * only once the notice is shown, and it fires once. Destroying the notice stops the countdown.
 * Each exit action appends to one shared list, which the test then inspects.
 */
#include "ui/already_running_notice.h"
#include "ui/theme/terminal_palette.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

class TestAlreadyRunningNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheNotice();
    void closeButtonEndsWithZero();
    void countdownEndsWithZeroOnceShown();
    void countdownEndsWithTheNotice();

private:
    AlreadyRunningNotice::ExitAction recorder() const
    {
        // The lambda holds its own copy of the shared pointer, so it keeps the list alive for as
        // long as the action exists, including inside the notice.
        return [codes = _codes](int code) { codes->append(code); };
    }

    // This list is shared by every test function of the object, so each test clears it first.
    std::shared_ptr<QList<int>> _codes = std::make_shared<QList<int>>();
};

void TestAlreadyRunningNotice::showsTheNotice()
{
    AlreadyRunningNotice notice(recorder());
    QCOMPARE(notice.windowTitle(), QStringLiteral("Quavel Stempelterminal"));
    QCOMPARE(notice.findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
        QStringLiteral("Das Terminal läuft bereits auf diesem Gerät."));
    QCOMPARE(notice.findChild<QLabel *>(QStringLiteral("hintLabel"))->text(),
        QStringLiteral("Dieses Fenster schließt sich von selbst."));
    QCOMPARE(notice.findChild<QPushButton *>(QStringLiteral("closeButton"))->text(),
        QStringLiteral("Schließen"));
    QVERIFY(!notice.findChild<QLabel *>(QStringLiteral("iconLabel"))->pixmap().isNull());
    // The notice carries the dark palette even though no theme was applied to the application in
    // this test.
    QCOMPARE(TerminalPalette::of(&notice), TerminalPalette::forTheme(AppTheme::dark));
    QVERIFY(AlreadyRunningNotice::defaultCloseDelay == 6s);
}

void TestAlreadyRunningNotice::closeButtonEndsWithZero()
{
    _codes->clear();
    AlreadyRunningNotice notice(recorder());
    notice.show();
    QTest::mouseClick(
        notice.findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
    QCOMPARE(*_codes, QList<int>{ 0 });
}

void TestAlreadyRunningNotice::countdownEndsWithZeroOnceShown()
{
    _codes->clear();
    // The delay is 30 ms. The notice is never shown during the 100 ms wait, so an empty list
    // proves that construction alone starts no countdown.
    AlreadyRunningNotice notice(recorder(), 30ms);
    QTest::qWait(100);
    QVERIFY(_codes->isEmpty());

    notice.show();
    QTRY_COMPARE(*_codes, QList<int>{ 0 });
    // A second wait, well past the 30 ms delay, proves the countdown reports only once and does
    // not repeat.
    QTest::qWait(100);
    QCOMPARE(*_codes, QList<int>{ 0 });
}

void TestAlreadyRunningNotice::countdownEndsWithTheNotice()
{
    _codes->clear();
    auto notice = std::make_unique<AlreadyRunningNotice>(recorder(), 30ms);
    notice->show();
    // The notice is destroyed right after it is shown, before its 30 ms elapse; the 100 ms wait
    // that follows must then record nothing.
    notice.reset();
    QTest::qWait(100);
    QVERIFY(_codes->isEmpty());
}

QTEST_MAIN(TestAlreadyRunningNotice)
#include "test_already_running_notice.moc"
