/*
 * Maps a key press to a digit by its native scan code. The code is turned into the kernel's input
 * code for the platform and looked up in the top-row and keypad tables. Without a usable code, the
 * typed text decides.
 */
#include "platform/physical_digit_key.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>

namespace {

/// The kernel's input codes (linux/input-event-codes.h) of the digit keys, by digit.
constexpr std::array<quint32, 10> topRow = { 11, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
constexpr std::array<quint32, 10> keypad = { 82, 79, 80, 81, 75, 76, 77, 71, 72, 73 };

std::optional<QChar> digitOfInputCode(quint32 code)
{
    // A code in either table gives the same digit: 11, from the top row, gives '0'.
    for (int digit = 0; digit < 10; ++digit) {
        if (topRow.at(digit) == code || keypad.at(digit) == code) {
            return QChar(u'0' + digit);
        }
    }
    return std::nullopt;
}

std::optional<QChar> digitOfText(const QString &text)
{
    if (text.size() != 1 || text.at(0) < u'0' || text.at(0) > u'9') {
        return std::nullopt;
    }
    return text.at(0);
}

} // namespace

PhysicalDigitKey::Codes PhysicalDigitKey::codesOf(const QString &platformName)
{
    // Any name starting with wayland counts, whatever follows it. Unknown names give none.
    if (platformName == u"xcb" || platformName.startsWith(u"wayland")) {
        return Codes::xkb;
    }
    if (platformName == u"windows") {
        return Codes::scanCodeSet1;
    }
    return Codes::none;
}

PhysicalDigitKey::Codes PhysicalDigitKey::platformCodes()
{
    return codesOf(QGuiApplication::platformName());
}

std::optional<QChar> PhysicalDigitKey::digit(const QKeyEvent &event, Codes codes)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return std::nullopt;
    }
    const quint32 native = event.nativeScanCode();
    // A zero code is treated as absent, so even on an xkb platform the text decides then.
    if (codes == Codes::none || native == 0) {
        return digitOfText(event.text());
    }
    if (codes == Codes::xkb) {
        // Codes below 8 have no input code. Native 19 becomes 11, which gives '0'.
        return native >= 8 ? digitOfInputCode(native - 8) : std::nullopt;
    }
    // Extended keys (the arrows beside the keypad) carry bit 8 and match no digit.
    return digitOfInputCode(native);
}
