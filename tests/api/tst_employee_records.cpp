/*
 * Checks how the terminal's record types read server JSON: Employee, EmployeeSummary, UserStatus
 * and PresenceEntry, plus the code and label mappings of presence states and employee visibility.
 * Each type has a test with a realistic object and data-driven tests for the choices inside one
 * field. It also has a hostile test whose rows come from addHostileRows for the listed members;
 * those rows must all fall back to empty text, zero, unknown or absent values. As the rows show,
 * parsing must accept numbers given as text, text given as numbers, and padding blanks.
 */
#include "api/employee.h"
#include "api/employee_summary.h"
#include "api/employee_visibility.h"
#include "api/presence_entry.h"
#include "api/user_status.h"
#include "hostile_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace HostileJson;

class TestEmployeeRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void employeeFromServer()
    {
        // Blanks around the username, the names and the login name are trimmed; the staff number
        // arrives as text and is read as an integer.
        const Employee employee = Employee::fromJson(object(R"({
            "user_nr": "{0C6A2F4E-1B7D-4E8A-9F31-2D5C7B9E0A14}",
            "username": " Anna Berger ", "firstname": " Anna", "lastname": "Berger ",
            "persnr": "1042", "loginname": " aberger "})"));
        QCOMPARE(employee.userNr(), QStringLiteral("{0C6A2F4E-1B7D-4E8A-9F31-2D5C7B9E0A14}"));
        QCOMPARE(employee.name(), QStringLiteral("Anna Berger"));
        QCOMPARE(employee.firstname(), QStringLiteral("Anna"));
        QCOMPARE(employee.lastname(), QStringLiteral("Berger"));
        QCOMPARE(employee.persnr(), 1042);
        QCOMPARE(employee.loginName(), QStringLiteral("aberger"));
        // The initials take the first letter of the first and last name; the log label is the name
        // followed by the staff number in parentheses.
        QCOMPARE(employee.initials(), QStringLiteral("AB"));
        QCOMPARE(employee.logLabel(), QStringLiteral("Anna Berger (1042)"));
    }

    void employeeNames_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // The name is the username when that is not blank, otherwise first and last name joined
        // with one space; the initials are upper-cased first letters, or "?" when there is no
        // name.
        QTest::newRow("first name only")
            << object(R"({"username": "", "firstname": "Anna", "lastname": ""})")
            << QStringLiteral("Anna") << QStringLiteral("A");
        // A blank username counts as none, and the initials upper-case lower-case names: "anna
        // berger" gives "AB".
        QTest::newRow("names joined when no username")
            << object(R"({"username": "  ", "firstname": "anna", "lastname": "berger"})")
            << QStringLiteral("anna berger") << QStringLiteral("AB");
        // The leading blank is trimmed before the initial is taken, and the upper-casing covers
        // non-ASCII letters: "özdemir" gives "Ö".
        QTest::newRow("last name only") << object(R"({"lastname": " özdemir"})")
                                        << QStringLiteral("özdemir") << QStringLiteral("Ö");
        QTest::newRow("username only") << object(R"({"username": "empfang"})")
                                       << QStringLiteral("empfang") << QStringLiteral("E");
        // A JSON number as the username is turned into text, so its first digit becomes the
        // initial.
        QTest::newRow("number as username")
            << object(R"({"username": 17})") << QStringLiteral("17") << QStringLiteral("1");
        QTest::newRow("nothing") << QJsonObject() << QString() << QStringLiteral("?");
    }
    void employeeNames()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        const Employee employee = Employee::fromJson(json);
        QCOMPARE(employee.name(), name);
        QCOMPARE(employee.initials(), initials);
    }

    void employeeHostile_data()
    {
        addHostileRows({ QStringLiteral("user_nr"), QStringLiteral("username"),
            QStringLiteral("firstname"), QStringLiteral("lastname"), QStringLiteral("persnr"),
            QStringLiteral("loginname") });
    }
    // Every hostile row yields empty or zero fields; the log label is still built, from an empty
    // name and staff number 0.
    void employeeHostile()
    {
        QFETCH(QJsonObject, json);
        const Employee employee = Employee::fromJson(json);
        QCOMPARE(employee.userNr(), QString());
        QCOMPARE(employee.name(), QString());
        QCOMPARE(employee.persnr(), 0);
        QCOMPARE(employee.loginName(), QString());
        QCOMPARE(employee.initials(), QStringLiteral("?"));
        QCOMPARE(employee.logLabel(), QStringLiteral(" (0)"));
    }

    void summaryFromServer()
    {
        // Unlike Employee, the summary keeps the username exactly as sent but trims the first and
        // last name; persnr given as the number 1042.0 reads as 1042.
        const EmployeeSummary summary = EmployeeSummary::fromJson(object(
            R"({"user_nr": "{A1}", "username": " Berger, A. ", "firstname": " Anna ",
                "lastname": " Berger ", "persnr": 1042.0})"));
        QCOMPARE(summary.userNr(), QStringLiteral("{A1}"));
        QCOMPARE(summary.username(), QStringLiteral(" Berger, A. "));
        QCOMPARE(summary.firstname(), QStringLiteral("Anna"));
        QCOMPARE(summary.lastname(), QStringLiteral("Berger"));
        QCOMPARE(summary.persnr(), 1042);
        // The full name is the last name, a comma, then the first name.
        QCOMPARE(summary.fullName(), QStringLiteral("Berger, Anna"));
    }

    void summaryFullName_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("fullName");
        // With one part missing or blank, the comma is dropped as well.
        QTest::newRow("last name only")
            << object(R"({"lastname": "Berger"})") << QStringLiteral("Berger");
        QTest::newRow("first name only")
            << object(R"({"firstname": "Anna", "lastname": " "})") << QStringLiteral("Anna");
        // Name members made hostile with an array value give an empty full name, not a lone comma.
        QTest::newRow("hostile") << hostile(
            { QStringLiteral("firstname"), QStringLiteral("lastname") }, QJsonArray{ 1 })
                                 << QString();
    }
    void summaryFullName()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, fullName);
        QCOMPARE(EmployeeSummary::fromJson(json).fullName(), fullName);
    }

    void summaryMatches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        // An empty or blank query matches every summary.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << QStringLiteral("   ") << true;
        // The query is trimmed and compared without regard to case as a substring of the last
        // name, first name, username or staff number, as the following rows show.
        QTest::newRow("last name any case") << QStringLiteral(" BERG ") << true;
        QTest::newRow("first name") << QStringLiteral("önül") << true;
        QTest::newRow("username") << QStringLiteral("lager") << true;
        // "04" is found inside the staff number 1042, so numbers also match by part.
        QTest::newRow("staff number part") << QStringLiteral("04") << true;
        QTest::newRow("no match") << QStringLiteral("meier") << false;
        // The joined full name is not searched, so a query that spans both names fails.
        QTest::newRow("full name does not match") << QStringLiteral("berger, gönül") << false;
    }
    void summaryMatches()
    {
        QFETCH(QString, query);
        QFETCH(bool, matches);
        const EmployeeSummary summary = EmployeeSummary::fromJson(object(
            R"({"username": "Lager 2", "firstname": "Gönül", "lastname": "Berger",
                "persnr": "1042"})"));
        QCOMPARE(summary.matches(query), matches);
    }

    void statusFromServer()
    {
        // The hours arrive as a fraction, a numeric string and an integer, and all of them read as
        // doubles; overtime may be negative.
        const UserStatus status = UserStatus::fromJson(object(R"({
            "user_nr": "{A1}", "presencestate": 1, "presencestatetext": "Anwesend",
            "activeworktimestamp_nr": "{S1}", "activeworktimestamp_pair_nr": "{P1}",
            "workplace_nr": "{W1}", "laststamptime": "2024-03-31T07:58:12+02:00",
            "totalhoursday": 1.5, "totalhoursdaywithcurrenttimestamp": "2.25",
            "totalhoursweek": 30, "overtimehours": -3.75, "vacationlefttext": "12,5 Tage",
            "vacationdaysleft": 12.5})"));
        QCOMPARE(status.userNr(), QStringLiteral("{A1}"));
        QCOMPARE(status.presenceState(), PresenceState::present);
        QCOMPARE(status.presenceStateText(), QStringLiteral("Anwesend"));
        QCOMPARE(status.activeWorktimestampNr(), QStringLiteral("{S1}"));
        QCOMPARE(status.activeWorktimestampPairNr(), QStringLiteral("{P1}"));
        QCOMPARE(status.workplaceNr(), QStringLiteral("{W1}"));
        QVERIFY(status.lastStampTime());
        QCOMPARE(*status.lastStampTime(),
            QDateTime(QDate(2024, 3, 31), QTime(7, 58, 12), Qt::LocalTime));
        QCOMPARE(status.totalHoursDay(), 1.5);
        QCOMPARE(status.totalHoursDayWithCurrent(), 2.25);
        QCOMPARE(status.totalHoursWeek(), 30.0);
        QCOMPARE(status.overtimeHours(), -3.75);
        QCOMPARE(status.vacationLeftText(), QStringLiteral("12,5 Tage"));
        QCOMPARE(status.vacationDaysLeft(), 12.5);
        // A non-empty active stamp number makes the stamp open.
        QVERIFY(status.hasOpenStamp());
    }

    void statusPresenceState_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<PresenceState>("state");
        // Codes 1, 2 and 3 map to present, absent and on break, whether they are sent as an
        // integer, as text or as 3.0.
        QTest::newRow("present") << object(R"({"presencestate": 1})") << PresenceState::present;
        QTest::newRow("absent") << object(R"({"presencestate": 2})") << PresenceState::absent;
        QTest::newRow("absent as text")
            << object(R"({"presencestate": "2"})") << PresenceState::absent;
        QTest::newRow("on break") << object(R"({"presencestate": 3.0})") << PresenceState::onBreak;
        // Any other code, zero, text that is not a number, or a missing member gives unknown.
        QTest::newRow("unknown code")
            << object(R"({"presencestate": 7})") << PresenceState::unknown;
        QTest::newRow("zero") << object(R"({"presencestate": 0})") << PresenceState::unknown;
        QTest::newRow("not a number")
            << object(R"({"presencestate": "anwesend"})") << PresenceState::unknown;
        QTest::newRow("absent member") << QJsonObject() << PresenceState::unknown;
    }
    void statusPresenceState()
    {
        QFETCH(QJsonObject, json);
        QFETCH(PresenceState, state);
        QCOMPARE(UserStatus::fromJson(json).presenceState(), state);
        // PresenceEntry must map the codes in the same way as UserStatus.
        QCOMPARE(PresenceEntry::fromJson(json).presenceState(), state);
    }

    void statusOpenStamp_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("open");
        // An empty string and null both count as no stamp; either number alone, stamp or pair, is
        // enough for an open one.
        QTest::newRow("none") << object(R"({"activeworktimestamp_nr": "",
                                            "activeworktimestamp_pair_nr": null})")
                              << false;
        QTest::newRow("stamp only") << object(R"({"activeworktimestamp_nr": "{S1}"})") << true;
        QTest::newRow("pair only") << object(R"({"activeworktimestamp_pair_nr": "{P1}"})") << true;
    }
    void statusOpenStamp()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, open);
        QCOMPARE(UserStatus::fromJson(json).hasOpenStamp(), open);
    }

    void statusHostile_data()
    {
        addHostileRows({ QStringLiteral("user_nr"), QStringLiteral("presencestate"),
            QStringLiteral("presencestatetext"), QStringLiteral("activeworktimestamp_nr"),
            QStringLiteral("activeworktimestamp_pair_nr"), QStringLiteral("workplace_nr"),
            QStringLiteral("laststamptime"), QStringLiteral("totalhoursday"),
            QStringLiteral("totalhoursdaywithcurrenttimestamp"), QStringLiteral("totalhoursweek"),
            QStringLiteral("overtimehours"), QStringLiteral("vacationlefttext"),
            QStringLiteral("vacationdaysleft") });
    }
    void statusHostile()
    {
        QFETCH(QJsonObject, json);
        const UserStatus status = UserStatus::fromJson(json);
        QCOMPARE(status.userNr(), QString());
        QCOMPARE(status.presenceState(), PresenceState::unknown);
        QCOMPARE(status.presenceStateText(), QString());
        QCOMPARE(status.workplaceNr(), QString());
        QVERIFY(!status.lastStampTime());
        QCOMPARE(status.totalHoursDay(), 0.0);
        QCOMPARE(status.totalHoursDayWithCurrent(), 0.0);
        QCOMPARE(status.totalHoursWeek(), 0.0);
        QCOMPARE(status.overtimeHours(), 0.0);
        QCOMPARE(status.vacationLeftText(), QString());
        QCOMPARE(status.vacationDaysLeft(), 0.0);
        QVERIFY(!status.hasOpenStamp());
    }

    void presenceEntryFromServer()
    {
        // presencestate as the text "3" reads as on break; the state text and both names are
        // trimmed, and the display name joins first and last name.
        const PresenceEntry entry = PresenceEntry::fromJson(object(R"({
            "user_nr": "{A1}", "firstname": " Anna ", "lastname": " Berger",
            "presencestate": "3", "presencestatetext": " Pause ",
            "firststamptime": "2024-03-31T07:02:00Z"})"));
        QCOMPARE(entry.userNr(), QStringLiteral("{A1}"));
        QCOMPARE(entry.presenceState(), PresenceState::onBreak);
        QCOMPARE(entry.presenceStateText(), QStringLiteral("Pause"));
        QCOMPARE(entry.displayName(), QStringLiteral("Anna Berger"));
        QVERIFY(entry.firstStampTime());
        // Only the time of day is compared.
        QCOMPARE(entry.firstStampTime()->time(), QTime(7, 2));
    }

    void presenceEntryHostile_data()
    {
        addHostileRows({ QStringLiteral("user_nr"), QStringLiteral("firstname"),
            QStringLiteral("lastname"), QStringLiteral("presencestate"),
            QStringLiteral("presencestatetext"), QStringLiteral("firststamptime") });
    }
    void presenceEntryHostile()
    {
        QFETCH(QJsonObject, json);
        const PresenceEntry entry = PresenceEntry::fromJson(json);
        QCOMPARE(entry.userNr(), QString());
        QCOMPARE(entry.displayName(), QString());
        QCOMPARE(entry.presenceState(), PresenceState::unknown);
        QCOMPARE(entry.presenceStateText(), QString());
        QVERIFY(!entry.firstStampTime());
    }

    void presenceStateCodes()
    {
        // Every state must come back unchanged after encoding and decoding.
        for (const PresenceState state : { PresenceState::present, PresenceState::absent,
                 PresenceState::onBreak, PresenceState::unknown })
            QCOMPARE(presenceStateFromCode(presenceStateCode(state)), state);
        // Unknown encodes as 0, the same code that decodes back to unknown in the presence-state
        // rows.
        QCOMPARE(presenceStateCode(PresenceState::unknown), 0);
    }

    void employeeVisibility_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<EmployeeVisibility>("visibility");
        QTest::addColumn<QString>("label");
        // Codes 0 to 2 map to self, workgroup and all in both directions, each with its German
        // label.
        QTest::newRow("self") << 0 << EmployeeVisibility::self
                              << QStringLiteral("Nur eigenes Konto");
        QTest::newRow("workgroup")
            << 1 << EmployeeVisibility::workgroup << QStringLiteral("Eigene Arbeitsgruppe");
        QTest::newRow("all") << 2 << EmployeeVisibility::all << QStringLiteral("Alle Mitarbeiter");
    }
    void employeeVisibility()
    {
        QFETCH(int, code);
        QFETCH(EmployeeVisibility, visibility);
        QFETCH(QString, label);
        QCOMPARE(employeeVisibilityFromCode(code), visibility);
        QCOMPARE(employeeVisibilityCode(visibility), code);
        QCOMPARE(employeeVisibilityLabel(visibility), label);
    }

    // Codes outside 0 to 2 decode to the widest visibility, all, instead of failing.
    void employeeVisibilityUnknownCodeIsAll()
    {
        QCOMPARE(employeeVisibilityFromCode(-1), EmployeeVisibility::all);
        QCOMPARE(employeeVisibilityFromCode(3), EmployeeVisibility::all);
    }
};

// Runs with a QCoreApplication only; no widget is created.
QTEST_GUILESS_MAIN(TestEmployeeRecords)
#include "tst_employee_records.moc"
