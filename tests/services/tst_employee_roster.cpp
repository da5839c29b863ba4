/*
 * Tests EmployeeRoster, which holds employee summaries and their statuses keyed by user number.
 * The roster filters its rows by a search text and a present-only flag and sorts them by a column,
 * and tapping the same column again reverses the order. demoRoster builds five employees with
 * statuses in a fixed order. Each test reads visibleRows as a list of staff numbers, and
 * todayHours is checked on its own.
 */
#include "services/employee_roster.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Builds a lower-case user number with the staff number padded to four digits after "00000000", so
// 4711 gives a last group of "000000004711".
QString userNr(int persnr)
{
    return QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000%1}")
        .arg(persnr, 4, 10, QLatin1Char('0'));
}

// Goes through fromJson with the server's field names, so the tests also exercise that parsing.
EmployeeSummary employee(int persnr, const char *first, const char *last, const char *login)
{
    return EmployeeSummary::fromJson({ { "user_nr", userNr(persnr) }, { "persnr", persnr },
        { "firstname", QString::fromUtf8(first) }, { "lastname", QString::fromUtf8(last) },
        { "username", QString::fromUtf8(login) } });
}

// Any extra keys passed in more are kept, and presencestate and overtimehours override them.
UserStatus status(int presence, double overtime, QJsonObject more = {})
{
    more.insert("presencestate", presence);
    more.insert("overtimehours", overtime);
    return UserStatus::fromJson(more);
}

/// In the server's order: present, on a break, absent, without status, in an unknown state.
EmployeeRoster demoRoster()
{
    EmployeeRoster roster;
    roster.setEmployees({ employee(4711, "Anna", "Müller", "amueller"),
        employee(1001, "Jürgen", "Schäfer", "jschaefer"),
        employee(1002, "Özlem", "Yılmaz", "oyilmaz"), employee(1003, "Thomas", "Becker", "tbecker"),
        employee(1004, "Katrin", "Hoffmann", "khoffmann") });
    // The server writes the numbers in either case.
    roster.setStatus(userNr(4711).toUpper(), status(1, 12.5));
    // 1003 gets no status at all. 1004's state 7 is the unknown state named in the comment above.
    roster.setStatus(userNr(1001), status(3, -3.25));
    roster.setStatus(userNr(1002), status(2, 0));
    roster.setStatus(userNr(1004), status(7, 2));
    return roster;
}

QList<int> numbersOf(const QList<EmployeeSummary> &rows)
{
    QList<int> numbers;
    for (const EmployeeSummary &row : rows)
        numbers.append(row.persnr());
    return numbers;
}

} // namespace

class TestEmployeeRoster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchAndPresence_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("presentOnly");
        QTest::addColumn<QList<int>>("visible");

        // Rows are listed by staff number even though they were added in a different order.
        QTest::newRow("everybody") << "" << false << QList<int>{ 1001, 1002, 1003, 1004, 4711 };
        // Present-only keeps the employees who are present or on a break, here 4711 and 1001.
        QTest::newRow("present or on a break") << "" << true << QList<int>{ 1001, 4711 };
        // The search matches part of a staff number, names in any case, and text with blanks
        // around it.
        QTest::newRow("part of a staff number") << "47" << false << QList<int>{ 4711 };
        QTest::newRow("first name in upper case") << "ANNA" << false << QList<int>{ 4711 };
        QTest::newRow("last name with blanks around") << "  müller " << false << QList<int>{ 4711 };
        // The search matches the login name, which is written without an umlaut.
        QTest::newRow("login name") << "schaefer" << false << QList<int>{ 1001 };
        // "100" matches 1001 to 1004, but only 1001 is in the house.
        QTest::newRow("numbers in the house") << "100" << true << QList<int>{ 1001 };
        // An employee without a status, or with an unknown state, is not counted as in the house.
        QTest::newRow("without status, in the house only") << "becker" << true << QList<int>{};
        QTest::newRow("unknown state, in the house only") << "hoffmann" << true << QList<int>{};
        QTest::newRow("nobody matches") << "xyz" << false << QList<int>{};
    }

    void searchAndPresence()
    {
        QFETCH(QString, search);
        QFETCH(bool, presentOnly);
        QFETCH(QList<int>, visible);

        EmployeeRoster roster = demoRoster();
        roster.setSearch(search);
        roster.setPresentOnly(presentOnly);
        QCOMPARE(numbersOf(roster.visibleRows()), visible);
    }

    void sorting_data()
    {
        QTest::addColumn<QList<EmployeeSortColumn>>("taps");
        QTest::addColumn<QList<int>>("order");

        using Column = EmployeeSortColumn;
        // With no taps the default order is by staff number, ascending.
        QTest::newRow("first by staff number")
            << QList<Column>{} << QList<int>{ 1001, 1002, 1003, 1004, 4711 };
        // Tapping the column that is already sorted reverses it.
        QTest::newRow("staff number again turns round")
            << QList<Column>{ Column::staffNumber } << QList<int>{ 4711, 1004, 1003, 1002, 1001 };
        QTest::newRow("name: last name, first name")
            << QList<Column>{ Column::name } << QList<int>{ 1003, 1004, 4711, 1001, 1002 };
        // Ascending by login name.
        QTest::newRow("login name")
            << QList<Column>{ Column::loginName } << QList<int>{ 4711, 1001, 1004, 1002, 1003 };
        // No status and an unknown state rank last together, in the server's order.
        QTest::newRow("presence") << QList<Column>{ Column::presence }
                                  << QList<int>{ 4711, 1001, 1002, 1003, 1004 };
        // Ascending by balance: 1001 (-3.25), 1002 (0), 1003 (none, counted as 0), 1004 (2), 4711
        // (12.5). The tie between 1002 and 1003 keeps the server's order.
        QTest::newRow("balance, none counts as zero")
            << QList<Column>{ Column::overtime } << QList<int>{ 1001, 1002, 1003, 1004, 4711 };
        // Descending gives 4711, 1004, 1002, 1003, 1001. The tied 1002 and 1003 keep their server
        // order here too, so the rows are sorted again rather than reversed.
        QTest::newRow("balance twice is descending") << QList<Column>{ Column::overtime,
            Column::overtime } << QList<int>{ 4711, 1004, 1002, 1003, 1001 };
        // Changing to another column sorts ascending again, whatever the previous direction was.
        QTest::newRow("another column is ascending again") << QList<Column>{ Column::overtime,
            Column::overtime, Column::name } << QList<int>{ 1003, 1004, 4711, 1001, 1002 };
    }

    void sorting()
    {
        QFETCH(QList<EmployeeSortColumn>, taps);
        QFETCH(QList<int>, order);

        EmployeeRoster roster = demoRoster();
        // Present-only is turned off here, so absent employees are sorted as well.
        roster.setPresentOnly(false);
        for (const EmployeeSortColumn column : taps)
            roster.sortBy(column);
        QCOMPARE(numbersOf(roster.visibleRows()), order);
    }

    void statusesStayUntilCleared()
    {
        EmployeeRoster roster = demoRoster();
        // Replacing the employees does not drop the statuses already known.
        roster.setEmployees({ employee(4711, "Anna", "Müller", "amueller") });
        // 4711's status was stored under an upper-case number and is found with a lower-case one.
        QVERIFY(roster.status(userNr(4711)).has_value());
        roster.clearStatuses();
        QVERIFY(!roster.status(userNr(4711)).has_value());
        // With one employee, no status and no search, nothing is visible. This shows present-only
        // is on by default and hides employees without a status.
        QCOMPARE(numbersOf(roster.visibleRows()), QList<int>{});
    }

    void todayHours_data()
    {
        QTest::addColumn<QString>("pairNr");
        QTest::addColumn<QString>("stampNr");
        QTest::addColumn<double>("hours");

        // With neither a running pair nor a running stamp the day's total (6.0) is used; with
        // either one the total that includes the current stamp (7.5) is used.
        QTest::newRow("nothing running") << ""
                                         << "" << 6.0;
        QTest::newRow("a running pair") << "{P}"
                                        << "" << 7.5;
        QTest::newRow("a running stamp") << ""
                                         << "{S}" << 7.5;
    }

    void todayHours()
    {
        QFETCH(QString, pairNr);
        QFETCH(QString, stampNr);
        QFETCH(double, hours);

        const UserStatus known = status(1, 0,
            { { "totalhoursday", 6.0 }, { "totalhoursdaywithcurrenttimestamp", 7.5 },
                { "activeworktimestamp_pair_nr", pairNr }, { "activeworktimestamp_nr", stampNr } });
        QCOMPARE(EmployeeRoster::todayHours(known), hours);
    }
};

QTEST_GUILESS_MAIN(TestEmployeeRoster)
#include "tst_employee_roster.moc"
