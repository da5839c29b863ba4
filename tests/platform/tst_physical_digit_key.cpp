/*
 * Checks that PhysicalDigitKey::digit finds the digit printed on the physical key, whatever text
 * the layout gives, and that codesOf picks the native code family from a platform name. digit_data
 * builds one row per case: the code family, the native scan code, the event text, the modifier
 * bits and the expected digit, where an empty digit means no digit. digit builds a QKeyEvent from
 * each row and compares the result. In the rows with native code 0 or Codes::none, the event text
 * decides, and only ASCII digits count.
 */
#include "platform/physical_digit_key.h"

#include <QKeyEvent>
#include <QTest>

using Codes = PhysicalDigitKey::Codes;

// Lets Codes sit in a QTest data column; addColumn<Codes> needs a registered metatype to compile.
Q_DECLARE_METATYPE(PhysicalDigitKey::Codes)

class TestPhysicalDigitKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digit_data();
    void digit();
    void codesOfThePlatform();
};

void TestPhysicalDigitKey::digit_data()
{
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<QString>("text");
    // The modifiers are stored as int so rows can give plain enum values; digit turns them back
    // into Qt::KeyboardModifiers.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("digit");

    const int none = Qt::NoModifier;
    // X11 keycodes as a French layout reports them: the top row gives symbols, not digits.
    QTest::newRow("AZERTY 1") << Codes::xkb << 10u << "&" << none << "1";
    QTest::newRow("AZERTY 2") << Codes::xkb << 11u << QStringLiteral("é") << none << "2";
    QTest::newRow("AZERTY 7") << Codes::xkb << 16u << QStringLiteral("è") << none << "7";
    QTest::newRow("AZERTY 9") << Codes::xkb << 18u << QStringLiteral("ç") << none << "9";
    QTest::newRow("AZERTY 0") << Codes::xkb << 19u << QStringLiteral("à") << none << "0";
    // With Shift, the French top row types the digit itself, and keycode 13 still maps to 4, so
    // Shift does not stop a match.
    QTest::newRow("AZERTY with Shift") << Codes::xkb << 13u << "4" << int(Qt::ShiftModifier) << "4";
    QTest::newRow("QWERTZ 4") << Codes::xkb << 13u << "4" << none << "4";
    QTest::newRow("keypad 0") << Codes::xkb << 90u << "0" << int(Qt::KeypadModifier) << "0";
    QTest::newRow("keypad 1") << Codes::xkb << 87u << "1" << int(Qt::KeypadModifier) << "1";
    QTest::newRow("keypad 5") << Codes::xkb << 84u << "5" << int(Qt::KeypadModifier) << "5";
    QTest::newRow("keypad 9") << Codes::xkb << 81u << "9" << int(Qt::KeypadModifier) << "9";
    // With NumLock off the keypad key sends no text, so the native code 79 alone must give 7.
    QTest::newRow("keypad 7 without NumLock")
        << Codes::xkb << 79u << QString() << int(Qt::KeypadModifier) << "7";
    // The rows with an empty expected digit are keys that must not count: a letter, the key beside
    // 0, and the keypad decimal key.
    QTest::newRow("letter q") << Codes::xkb << 24u << "q" << none << "";
    QTest::newRow("minus beside 0") << Codes::xkb << 20u << ")" << none << "";
    QTest::newRow("keypad decimal") << Codes::xkb << 91u << "," << none << "";
    // Ctrl or Alt rules out a match even when both the key and the text point to a digit.
    QTest::newRow("Ctrl held") << Codes::xkb << 10u << "1" << int(Qt::ControlModifier) << "";
    QTest::newRow("Alt held") << Codes::xkb << 10u << "&" << int(Qt::AltModifier) << "";
    // Codes below 8 lie outside the X11 keycode range, so 3 gives nothing even though its text is
    // 2.
    QTest::newRow("code below 8") << Codes::xkb << 3u << "2" << none << "";

    // Set-1 scan codes number the top row from 2 for the 1 key up to 11 for the 0 key.
    QTest::newRow("Windows top row 1") << Codes::scanCodeSet1 << 2u << "&" << none << "1";
    QTest::newRow("Windows top row 0")
        << Codes::scanCodeSet1 << 11u << QStringLiteral("à") << none << "0";
    QTest::newRow("Windows keypad 3") << Codes::scanCodeSet1 << 81u << "3" << none << "3";
    // An extended code with no text must give no digit.
    QTest::newRow("Windows extended arrow")
        << Codes::scanCodeSet1 << 0x148u << QString() << none << "";

    // With native code 0 the text decides: a digit counts and a symbol does not.
    QTest::newRow("no native code, digit text") << Codes::xkb << 0u << "6" << none << "6";
    QTest::newRow("no native code, symbol") << Codes::xkb << 0u << "&" << none << "";
    // Codes::none ignores the native code, so keycode 10, which is 1 under xkb, yields the text's
    // 8 here.
    QTest::newRow("offscreen digit") << Codes::none << 10u << "8" << none << "8";
    QTest::newRow("offscreen symbol") << Codes::none << 10u << "&" << none << "";
    // Only ASCII digits count from text: U+0664 is a Unicode digit, yet the row expects nothing.
    QTest::newRow("offscreen Arabic-Indic digit")
        << Codes::none << 0u << QString(QChar(0x0664)) << none << "";
}

void TestPhysicalDigitKey::digit()
{
    QFETCH(Codes, codes);
    QFETCH(quint32, scanCode);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, digit);

    // Qt::Key_unknown keeps the Qt key out of the decision, so only the native scan code, the text
    // and the modifiers can produce the digit; the native virtual key and native modifiers are
    // both 0.
    const QKeyEvent event(
        QEvent::KeyPress, Qt::Key_unknown, Qt::KeyboardModifiers(modifiers), scanCode, 0, 0, text);
    const std::optional<QChar> found = PhysicalDigitKey::digit(event, codes);
    // nullopt is mapped to an empty string so it can be compared with the rows' empty expected
    // digit.
    QCOMPARE(found ? QString(*found) : QString(), digit);
}

void TestPhysicalDigitKey::codesOfThePlatform()
{
    // xcb and wayland-egl both give X11 keycodes, windows gives set-1 scan codes, and offscreen
    // gives none.
    QCOMPARE(PhysicalDigitKey::codesOf(QStringLiteral("xcb")), Codes::xkb);
    QCOMPARE(PhysicalDigitKey::codesOf(QStringLiteral("wayland-egl")), Codes::xkb);
    QCOMPARE(PhysicalDigitKey::codesOf(QStringLiteral("windows")), Codes::scanCodeSet1);
    QCOMPARE(PhysicalDigitKey::codesOf(QStringLiteral("offscreen")), Codes::none);
}

QTEST_MAIN(TestPhysicalDigitKey)
#include "tst_physical_digit_key.moc"
