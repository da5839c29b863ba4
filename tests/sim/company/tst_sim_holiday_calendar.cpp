#include "company/holiday_calendar.h"

#include <QTest>

class TestSimHolidayCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void easterSunday_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("easter");
        QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
        QTest::newRow("2008, early") << 2008 << QDate(2008, 3, 23);
        QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
        QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
        QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
        QTest::newRow("2038, late") << 2038 << QDate(2038, 4, 25);
    }

    void easterSunday()
    {
        QFETCH(int, year);
        QFETCH(QDate, easter);
        QCOMPARE(HolidayCalendar::easterSunday(year), easter);
    }

    void holidaysOfAYear_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("half");
        QTest::newRow("Good Friday") << QDate(2025, 4, 18) << "Karfreitag" << false;
        QTest::newRow("Ascension") << QDate(2025, 5, 29) << "Christi Himmelfahrt" << false;
        QTest::newRow("Corpus Christi") << QDate(2026, 6, 4) << "Fronleichnam" << false;
        QTest::newRow("Day of Repentance") << QDate(2025, 11, 19) << "Buß- und Bettag" << false;
        QTest::newRow("Christmas Eve") << QDate(2025, 12, 24) << "Heiligabend" << true;
        QTest::newRow("no holiday") << QDate(2025, 12, 23) << "" << false;
    }

    void holidaysOfAYear()
    {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QFETCH(bool, half);
        QString error;
        const auto calendar = HolidayCalendar::of(
            { { QStringLiteral("Karfreitag") }, { QStringLiteral("Christi Himmelfahrt") },
                { QStringLiteral("Fronleichnam") }, { QStringLiteral("Buß- und Bettag") },
                { QStringLiteral("Heiligabend"), true } },
            &error);
        QVERIFY(calendar);
        const auto holiday = calendar->on(day);
        QCOMPARE(holiday.has_value(), !name.isEmpty());
        if (holiday) {
            QCOMPARE(holiday->name, name);
            QCOMPARE(holiday->half, half);
        }
    }

    void unknownNameIsRefused()
    {
        QString error;
        QVERIFY(!HolidayCalendar::of({ { QStringLiteral("Tag des Bieres") } }, &error));
        QVERIFY(error.contains(QStringLiteral("Tag des Bieres")));
    }
};

QTEST_GUILESS_MAIN(TestSimHolidayCalendar)
#include "tst_sim_holiday_calendar.moc"
