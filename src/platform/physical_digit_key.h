#pragma once

#include <QChar>
#include <QString>

#include <optional>

class QKeyEvent;

/// The digit of a key by where it sits on the keyboard, not by the text it produced: a badge
/// reader that types like a keyboard sends the key codes of the digit keys, which a French
/// or Belgian layout turns into `&é"'(-è_çà` unless Shift is held. The top row and the
/// numeric keypad count alike.
class PhysicalDigitKey
{
public:
    /// How the platform numbers its keys in `QKeyEvent::nativeScanCode()`.
    enum class Codes {
        /// X11 and Wayland: XKB keycodes, the kernel's input codes plus 8.
        xkb,
        /// Windows: set 1 scan codes, which for these keys equal the kernel's input codes.
        scanCodeSet1,
        /// No native codes (offscreen, other platforms): the produced text alone.
        none,
    };

    /// The codes of a Qt platform plugin ("xcb", "wayland", "windows", …).
    static Codes codesOf(const QString &platformName);
    /// The codes of the running application's platform.
    static Codes platformCodes();

    /// The digit of a key press, none for any other key or with Ctrl, Alt or Meta held. A
    /// key without a known native code counts by its text.
    static std::optional<QChar> digit(const QKeyEvent &event, Codes codes = platformCodes());
};
