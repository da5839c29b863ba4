/*
 * Supplies the greeting lines shown after a booking: one fixed list for after coming and one for
 * after leaving, each entry a text with a symbol. pick chooses an entry from the date and the
 * length of the user number, so the same user gets the same line all day. greeting formats a
 * chosen entry with a name.
 */
#include "ui/farewell.h"

namespace {

// Builds a one- or two-code-point string. A zero `second` means only `first` is used.
QString fromCodePoints(char32_t first, char32_t second = 0)
{
    const char32_t codePoints[] = { first, second };
    return QString::fromUcs4(codePoints, second == 0 ? 1 : 2);
}

} // namespace

const QList<Farewell> &Farewell::afterCome()
{
    // A function-local static is built once, on the first call, and that initialisation is
    // thread-safe in C++11.
    static const QList<Farewell> list = {
        Farewell(QStringLiteral("Schönen Arbeitstag"), fromCodePoints(0x1F31E)),
        Farewell(QStringLiteral("Schönen Arbeitstag"), fromCodePoints(0x1F33B)),
        Farewell(QStringLiteral("Schönen Arbeitstag"), fromCodePoints(0x1F60A)),
        Farewell(QStringLiteral("Schönen Arbeitstag"), fromCodePoints(0x2615)),
        Farewell(QStringLiteral("Schönen Arbeitstag"), fromCodePoints(0x1F340)),
        Farewell(QStringLiteral("Guten Start in den Tag"), fromCodePoints(0x1F324, 0xFE0F)),
        Farewell(QStringLiteral("Auf einen guten Tag"), fromCodePoints(0x1F308)),
    };
    return list;
}

const QList<Farewell> &Farewell::afterLeave()
{
    static const QList<Farewell> list = {
        Farewell(QStringLiteral("Schönen Feierabend"), fromCodePoints(0x1F319)),
        Farewell(QStringLiteral("Schönen Feierabend"), fromCodePoints(0x1F60A)),
        Farewell(QStringLiteral("Schönen Feierabend"), fromCodePoints(0x1F307)),
        Farewell(QStringLiteral("Gut erholt"), fromCodePoints(0x1F33F)),
        Farewell(QStringLiteral("Bis morgen"), fromCodePoints(0x1F44B)),
    };
    return list;
}

Farewell Farewell::pick(const QList<Farewell> &list, const QDateTime &time, const QString &userNr)
{
    // An empty list yields an entry with empty text and symbol, which also avoids a modulo by zero
    // below.
    if (list.isEmpty()) {
        return Farewell({}, {});
    }
    const QDate day = time.date();
    // On 14 March, with a user number of 4 characters, the sum is 14 + 3 + 4 = 21. With the 5
    // entries of afterLeave, 21 % 5 gives index 1.
    const qsizetype index = (day.day() + day.month() + userNr.size()) % list.size();
    return list.at(index);
}

QString Farewell::greeting(const QString &name, bool withSymbol) const
{
    const QString line = QStringLiteral("%1, %2!").arg(_text, name);
    // For example, text "Bis morgen" with name N gives "Bis morgen, N!". With the symbol, it is
    // placed first and followed by two spaces.
    return withSymbol ? QStringLiteral("%1  %2").arg(_symbol, line) : line;
}
