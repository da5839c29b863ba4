/*
 * Checks the Numpad widget through real mouse clicks on its buttons: each key's accessible name
 * and the single signal it emits, that no key takes focus away from a line edit, that a disabled
 * submit key emits nothing, and that setKeyHeight sizes the digit keys. Keys are looked up by
 * object name, so the tests depend on the names numpadKey0 to numpadKey9, numpadClear,
 * numpadBackspace and numpadSubmit.
 */
#include "ui/views/numpad.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestNumpad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysCallTheirOperation_data();
    void keysCallTheirOperation();
    void keysLeaveTheFocusWhereItIs();
    void disabledSubmitDoesNothing();
    void keyHeightSizesEveryKey();
};

// One row per key: ten digit keys, then clear, backspace and submit; each row sets either a digit
// or a signal name, never both.
void TestNumpad::keysCallTheirOperation_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("digit"); // empty: not a digit key
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("accessibleName");

    for (int digit = 0; digit <= 9; ++digit) {
        const QString text = QString::number(digit);
        // Digit rows expect an empty accessible name.
        QTest::addRow("digit %d", digit)
            << QStringLiteral("numpadKey%1").arg(digit) << text << QString() << QString();
    }
    QTest::newRow("clear") << "numpadClear" << QString() << "clear"
                           << "Löschen";
    QTest::newRow("backspace") << "numpadBackspace" << QString() << "backspace"
                               << "Zurück";
    // Submit also expects an empty accessible name, unlike clear and backspace.
    QTest::newRow("submit") << "numpadSubmit" << QString() << "submit" << QString();
}

void TestNumpad::keysCallTheirOperation()
{
    QFETCH(QString, objectName);
    QFETCH(QString, digit);
    QFETCH(QString, signal);
    QFETCH(QString, accessibleName);

    // The first string is the submit key's text, as disabledSubmitDoesNothing checks; the second
    // one is not inspected here.
    Numpad numpad(QStringLiteral("Weiter"), QStringLiteral("login"));
    numpad.show();
    QSignalSpy digits(&numpad, &Numpad::digitPressed);
    QSignalSpy backspaces(&numpad, &Numpad::backspacePressed);
    QSignalSpy clears(&numpad, &Numpad::clearPressed);
    // All four signals are spied, so the test can see that a click emitted only its own signal.
    QSignalSpy submits(&numpad, &Numpad::submitPressed);

    auto *key = numpad.findChild<QPushButton *>(objectName);
    QVERIFY(key);
    QCOMPARE(key->accessibleName(), accessibleName);
    QTest::mouseClick(key, Qt::LeftButton);

    QCOMPARE(digits.count(), digit.isEmpty() ? 0 : 1);
    if (!digit.isEmpty())
        QCOMPARE(digits.first().first().toString(), digit);
    QCOMPARE(backspaces.count(), signal == QLatin1String("backspace") ? 1 : 0);
    QCOMPARE(clears.count(), signal == QLatin1String("clear") ? 1 : 0);
    QCOMPARE(submits.count(), signal == QLatin1String("submit") ? 1 : 0);
}

void TestNumpad::keysLeaveTheFocusWhereItIs()
{
    // A line edit beside the numpad stands for the field input goes into; the window has to be
    // active before focus can be checked.
    QWidget screen;
    auto *reader = new QLineEdit(&screen);
    auto *numpad = new Numpad(QStringLiteral("Weiter"), QStringLiteral("login"), &screen);
    auto *column = new QVBoxLayout(&screen);
    column->addWidget(reader);
    column->addWidget(numpad);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    reader->setFocus();

    const QList<QPushButton *> keys = numpad->findChildren<QPushButton *>();
    // 13 buttons: ten digits, clear, backspace and submit.
    QCOMPARE(keys.size(), 13);
    for (QPushButton *key : keys) {
        // NoFocus on every key keeps a click from moving focus away from the line edit.
        QCOMPARE(key->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(key, Qt::LeftButton);
        QVERIFY(reader->hasFocus());
    }
}

void TestNumpad::disabledSubmitDoesNothing()
{
    Numpad numpad(QStringLiteral("Bestätigen"), QStringLiteral("lock-open"));
    numpad.show();
    QSignalSpy submits(&numpad, &Numpad::submitPressed);
    auto *submit = numpad.findChild<QPushButton *>(QStringLiteral("numpadSubmit"));
    QCOMPARE(submit->text(), QStringLiteral("Bestätigen"));

    numpad.setSubmitEnabled(false);
    // Qt ignores clicks on a disabled button, so submitPressed only comes once the key is enabled
    // again.
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(submits.count(), 0);
    numpad.setSubmitEnabled(true);
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(submits.count(), 1);
}

void TestNumpad::keyHeightSizesEveryKey()
{
    Numpad numpad(QStringLiteral("Weiter"), QStringLiteral("login"));
    // The fractional height comes out as 83 whole pixels on every digit key.
    numpad.setKeyHeight(83.2);
    // Asked for 600 px of width, the numpad still must not grow past maximumWidth.
    numpad.resize(600, 600);
    numpad.show();
    QVERIFY(numpad.width() <= Numpad::maximumWidth);
    for (int digit = 0; digit <= 9; ++digit)
        QCOMPARE(
            numpad.findChild<QWidget *>(QStringLiteral("numpadKey%1").arg(digit))->height(), 83);
    const auto *five = numpad.findChild<QWidget *>(QStringLiteral("numpadKey5"));
    const auto *four = numpad.findChild<QWidget *>(QStringLiteral("numpadKey4"));
    const auto *six = numpad.findChild<QWidget *>(QStringLiteral("numpadKey6"));
    // Keys 4, 5 and 6 lie in one row, left to right, and have equal widths.
    QVERIFY(four->x() < five->x() && five->x() < six->x());
    QCOMPARE(four->width(), five->width());
}

QTEST_MAIN(TestNumpad)
#include "test_numpad.moc"
