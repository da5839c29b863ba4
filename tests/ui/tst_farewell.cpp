/*
 * Checks how Farewell picks a text and symbol from a list by day, month and string length, that an
 * empty list gives an empty farewell, and how a greeting joins symbol, text and name.
 */
#include "ui/farewell.h"

#include <QTest>

class TestFarewell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picksByDayMonthAndNumberLength_data();
    void picksByDayMonthAndNumberLength();
    void emptyListGivesEmptyFarewell();
    void greetingWithAndWithoutSymbol();
};

void TestFarewell::picksByDayMonthAndNumberLength_data()
{
    QTest::addColumn<bool>("afterCome");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("numberLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");

    // (3 + 3 + 38) mod 7 = 2 and mod 5 = 4.
    QTest::newRow("come, 3 March, 38 characters")
        << true << QDate(2026, 3, 3) << 38 << QStringLiteral("Schönen Arbeitstag")
        << QString::fromUcs4(U"\U0001F60A");
    QTest::newRow("leave, 3 March, 38 characters")
        << false << QDate(2026, 3, 3) << 38 << QStringLiteral("Bis morgen")
        << QString::fromUcs4(U"\U0001F44B");
    // Day 4 plus month 1 plus length 0 gives 5, and 5 mod 7 is 5, so index 5 of the come list is
    // picked; its symbol is two code points, which the comparison covers.
    QTest::newRow("come, index 5 has a variation selector")
        << true << QDate(2026, 1, 4) << 0 << QStringLiteral("Guten Start in den Tag")
        << QString::fromUcs4(U"\U0001F324\uFE0F");
}

void TestFarewell::picksByDayMonthAndNumberLength()
{
    QFETCH(bool, afterCome);
    QFETCH(QDate, day);
    QFETCH(int, numberLength);
    QFETCH(QString, text);
    QFETCH(QString, symbol);
    const auto &list = afterCome ? Farewell::afterCome() : Farewell::afterLeave();
    // Only the length of the number enters the pick, so a string of that many 'a' characters
    // stands for it.
    const Farewell picked = Farewell::pick(
        list, QDateTime(day, QTime(8, 0)), QString(numberLength, QLatin1Char('a')));
    QCOMPARE(picked.text(), text);
    QCOMPARE(picked.symbol(), symbol);
}

void TestFarewell::emptyListGivesEmptyFarewell()
{
    const Farewell none = Farewell::pick({}, QDateTime::currentDateTime(), QStringLiteral("x"));
    QVERIFY(none.text().isEmpty());
    QVERIFY(none.symbol().isEmpty());
}

void TestFarewell::greetingWithAndWithoutSymbol()
{
    // With the flag set the symbol leads, followed by two spaces; without it only text and name
    // appear.
    const Farewell farewell(QStringLiteral("Bis morgen"), QStringLiteral("W"));
    QCOMPARE(farewell.greeting(QStringLiteral("Anna"), false), QStringLiteral("Bis morgen, Anna!"));
    QCOMPARE(
        farewell.greeting(QStringLiteral("Anna"), true), QStringLiteral("W  Bis morgen, Anna!"));
}

QTEST_GUILESS_MAIN(TestFarewell)
#include "tst_farewell.moc"
