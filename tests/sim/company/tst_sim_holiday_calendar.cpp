/*
 * Checks the holiday calendar: the Easter Sunday computed for single years, which named holidays
 * fall on which dates and whether they count as half, where a company holiday is placed relative
 * to a given today, and the refusal of unknown names. HolidayCalendar::of builds a calendar from a
 * list of entries and signals failure with a null result plus the error string. on() then answers
 * for a single day, giving no value when no holiday falls on it.
 */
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
        // Rows include an early Easter (23 March) and a late one (25 April).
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
        // The entries carry no dates, so the calendar must place Karfreitag itself on 2025-04-18,
        // two days before that year's Easter Sunday.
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
        // A row with an empty name expects no holiday at all.
        QCOMPARE(holiday.has_value(), !name.isEmpty());
        if (holiday) {
            QCOMPARE(holiday->name, name);
            QCOMPARE(holiday->half, half);
        }
    }

    // Whatever the day, this week or one of the two before holds a holiday on a working day;
    // a company holiday is added only where the calendar has none there.
    void companyHolidayFillsTheShownWeeks_data()
    {
        // Rows with a valid companyDay expect exactly that one placement and an invalid QDate
        // expects none, e.g. 2027-01-06, whose window from 21 December to 10 January already holds
        // Christmas Day and the half Silvester.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("companyDay");
        QTest::newRow("Wednesday in December") << QDate(2026, 12, 16) << QDate(2026, 12, 18);
        QTest::newRow("Monday") << QDate(2026, 3, 9) << QDate(2026, 3, 13);
        QTest::newRow("Thursday") << QDate(2026, 3, 12) << QDate(2026, 3, 13);
        QTest::newRow("Friday") << QDate(2026, 3, 13) << QDate(2026, 3, 9);
        QTest::newRow("Sunday") << QDate(2026, 3, 15) << QDate(2026, 3, 9);
        QTest::newRow("Easter two weeks ago") << QDate(2026, 4, 15) << QDate();
        QTest::newRow("Christmas this week") << QDate(2026, 12, 23) << QDate();
        QTest::newRow("Christmas two weeks ago") << QDate(2027, 1, 6) << QDate();
    }

    void companyHolidayFillsTheShownWeeks()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, companyDay);
        QString error;
        auto calendar = HolidayCalendar::of(
            { { QStringLiteral("Karfreitag") }, { QStringLiteral("Ostermontag") },
                { QStringLiteral("1. Weihnachtstag") }, { QStringLiteral("Silvester"), true },
                { QStringLiteral("Betriebsfeiertag"), false, true } },
            &error);
        QVERIFY2(calendar, qPrintable(error));
        // Placement is relative to today; only after this call is the company entry searched for.
        calendar->placeCompanyDays(today);
        QList<QDate> placed;
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Sunday 2026-03-15 steps back 6 days
        // to Monday 2026-03-09; the loop then scans 21 days, from two weeks before that Monday to
        // the following Sunday.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        for (QDate day = monday.addDays(-14); day < monday.addDays(7); day = day.addDays(1)) {
            const auto holiday = calendar->on(day);
            if (holiday && holiday->name == QLatin1String("Betriebsfeiertag"))
                placed.append(day);
        }
        // The list must match exactly, so a second company holiday in the window would fail as
        // well.
        QCOMPARE(placed, companyDay.isValid() ? QList<QDate>{ companyDay } : QList<QDate>{});
        // The named holidays stay where they are.
        QCOMPARE(calendar->on(QDate(2026, 12, 25))->name, QStringLiteral("1. Weihnachtstag"));
    }

    void unknownNameIsRefused()
    {
        QString error;
        QVERIFY(!HolidayCalendar::of({ { QStringLiteral("Tag des Bieres") } }, &error));
        // The error text names the rejected entry.
        QVERIFY(error.contains(QStringLiteral("Tag des Bieres")));
    }
};

QTEST_GUILESS_MAIN(TestSimHolidayCalendar)
#include "tst_sim_holiday_calendar.moc"
