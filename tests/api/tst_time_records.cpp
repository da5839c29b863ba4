/*
 * Checks how the time-record types built from server JSON read their fields and what they derive
 * from them: daily totals with warning tags and absence state, stamp pairs with mode, device and
 * forgotten state, workplaces, absence days, holidays and the combined day detail. Each type is
 * read through fromJson, and the rows show the same behaviour as the ServerValues conversions:
 * text numbers, ignored time zone offsets and strict truth values. Rows added by the HostileJson
 * helpers must leave every checked field at its default. Forgotten checks always take 31 March
 * 2024 as today.
 */
#include "api/absence_day.h"
#include "api/day_detail.h"
#include "api/holiday.h"
#include "api/workplace.h"
#include "api/worktime_total.h"
#include "api/worktimestamp_pair.h"
#include "hostile_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace HostileJson;

namespace {

// Builds an object carrying nothing but the warningtags text, so warning results depend on the
// tags alone.
QJsonObject withTags(const char *tags)
{
    return QJsonObject{ { QStringLiteral("warningtags"), QString::fromUtf8(tags) } };
}

// Reads an AbsenceDay holding only a type name, giving DayDetail rows an absence whose label is
// known.
AbsenceDay absence(const char *typeName)
{
    return AbsenceDay::fromJson(
        QJsonObject{ { QStringLiteral("absencetypename"), QString::fromUtf8(typeName) } });
}

} // namespace

class TestTimeRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void totalFromServer()
    {
        // Server types are mixed here: targethours comes as text, sickhours as null and
        // absencetypename as blanks.
        const WorktimeTotal total = WorktimeTotal::fromJson(object(R"({
            "itemdate": "2024-03-28T00:00:00", "actualhours": 8.25, "targethours": "8",
            "overtimehours": 0.25, "breakhours": 0.5, "vacationhours": 0, "sickhours": null,
            "absencetypename": "  ", "hasmanualentries": true, "warningtags": "15;11"})"));
        QCOMPARE(total.itemDate()->date(), QDate(2024, 3, 28));
        QCOMPARE(total.actualHours(), 8.25);
        // The text "8" is read as 8.0.
        QCOMPARE(total.targetHours(), 8.0);
        QCOMPARE(total.overtimeHours(), 0.25);
        QCOMPARE(total.breakHours(), 0.5);
        QCOMPARE(total.vacationHours(), 0.0);
        // An explicit null reads as 0.0, like a missing value.
        QCOMPARE(total.sickHours(), 0.0);
        // Blanks trim to nothing, so the name compares equal to an empty string.
        QCOMPARE(total.absenceTypeName(), QString());
        QVERIFY(total.hasManualEntries());
        QCOMPARE(total.warningTags(), (QList<int>{ 15, 11 }));
        // Not an absence: no name survives trimming, and vacation and sick hours are both 0.
        QVERIFY(!total.isAbsence());
        // Labels follow the tag order as sent, 15 before 11.
        QCOMPARE(total.warningLabels(),
            (QStringList{ QStringLiteral("Nicht ausgestempelt"),
                QStringLiteral("Gesetzliche Pflichtpause nicht erreicht") }));
    }

    void totalWarnings_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("hasWarnings");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QStringList>("labels");
        // An empty tag string means no warnings and therefore nothing critical.
        QTest::newRow("none") << withTags("") << false << false << QStringList();
        // Tags 8 and 14 are both non-critical, so there are warnings but no critical one.
        QTest::newRow("informative only")
            << withTags("8;14") << true << false
            << QStringList{ QStringLiteral("Arbeitet am Feiertag"), QStringLiteral("Feiertag") };
        // One critical tag is enough to make the whole total critical, and labels keep the order
        // 8, 14, 15.
        QTest::newRow("one critical among them")
            << withTags("8;14;15") << true << true
            << QStringList{ QStringLiteral("Arbeitet am Feiertag"), QStringLiteral("Feiertag"),
                   QStringLiteral("Nicht ausgestempelt") };
        // An unknown tag counts as critical, matching ServerValues::isWarningTagCritical.
        QTest::newRow("unknown tag is critical")
            << withTags("99") << true << true << QStringList{ QStringLiteral("Hinweis 99") };
        // warningtags sent as the number 9 is read as the single tag 9.
        QTest::newRow("single number")
            << QJsonObject{ { QStringLiteral("warningtags"), 9 } } << true << true
            << QStringList{ QStringLiteral("Kein Arbeitstag") };
    }
    void totalWarnings()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, hasWarnings);
        QFETCH(bool, critical);
        QFETCH(QStringList, labels);
        const WorktimeTotal total = WorktimeTotal::fromJson(json);
        QCOMPARE(total.hasWarnings(), hasWarnings);
        QCOMPARE(total.hasCriticalWarning(), critical);
        QCOMPARE(total.warningLabels(), labels);
    }

    void totalAbsence_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("isAbsence");
        // A total is an absence when it has a non-blank type name or positive vacation or sick
        // hours; text hours such as "4" count, a negative value does not.
        QTest::newRow("work day") << object(R"({"actualhours": 8})") << false;
        QTest::newRow("named absence") << object(R"({"absencetypename": "Schulung"})") << true;
        QTest::newRow("vacation hours") << object(R"({"vacationhours": "4"})") << true;
        QTest::newRow("sick hours") << object(R"({"sickhours": 8})") << true;
        QTest::newRow("negative vacation") << object(R"({"vacationhours": -1})") << false;
    }
    void totalAbsence()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, isAbsence);
        QCOMPARE(WorktimeTotal::fromJson(json).isAbsence(), isAbsence);
    }

    void totalHostile_data()
    {
        // Lists the ten keys read in totalFromServer, so hostile values are tried on each of them.
        addHostileRows({ QStringLiteral("itemdate"), QStringLiteral("actualhours"),
            QStringLiteral("targethours"), QStringLiteral("overtimehours"),
            QStringLiteral("breakhours"), QStringLiteral("vacationhours"),
            QStringLiteral("sickhours"), QStringLiteral("absencetypename"),
            QStringLiteral("hasmanualentries"), QStringLiteral("warningtags") });
    }
    void totalHostile()
    {
        QFETCH(QJsonObject, json);
        const WorktimeTotal total = WorktimeTotal::fromJson(json);
        // With no readable values every field keeps its default: no date, zero hours, no absence,
        // no manual entries and no warnings.
        QVERIFY(!total.itemDate());
        QCOMPARE(total.actualHours(), 0.0);
        QCOMPARE(total.targetHours(), 0.0);
        QCOMPARE(total.overtimeHours(), 0.0);
        QCOMPARE(total.breakHours(), 0.0);
        QVERIFY(!total.isAbsence());
        QVERIFY(!total.hasManualEntries());
        QVERIFY(!total.hasWarnings());
        QVERIFY(total.warningLabels().isEmpty());
    }

    void pairFromServer()
    {
        // The times carry a +01:00 offset, and the two codes arrive one as text and one as a
        // number.
        const WorktimestampPair pair = WorktimestampPair::fromJson(object(R"({
            "worktimestamp_pair_nr": "{P1}", "user_nr": "{A1}",
            "itemdate": "2024-03-28T00:00:00", "fromtime": "2024-03-28T07:30:00+01:00",
            "tilltime": "2024-03-28T16:05:00+01:00", "iscurrenttimestamp": false,
            "workplacename": " Lager ", "workplace_nr": "{W1}", "stampmode": "2",
            "stampdevice": 3, "worktimestamp_leaves_nr": "{L1}", "isvirtual_till": false})"));
        QCOMPARE(pair.pairNr(), QStringLiteral("{P1}"));
        QCOMPARE(pair.userNr(), QStringLiteral("{A1}"));
        QCOMPARE(pair.itemDate()->date(), QDate(2024, 3, 28));
        // The offset is not applied, so the stored times read 07:30 and 16:05 as written.
        QCOMPARE(pair.fromTime()->time(), QTime(7, 30));
        QCOMPARE(pair.tillTime()->time(), QTime(16, 5));
        QVERIFY(!pair.isCurrent());
        // Workplace names keep their blanks, unlike absence type names, which are trimmed.
        QCOMPARE(pair.workplaceName(), QStringLiteral(" Lager "));
        QCOMPARE(pair.workplaceNr(), QStringLiteral("{W1}"));
        // The text "2" maps to errand and the number 3 to the manual device.
        QCOMPARE(pair.stampMode(), StampMode::errand);
        QCOMPARE(pair.stampDevice(), StampDevice::manual);
        QCOMPARE(pair.leavesNr(), QStringLiteral("{L1}"));
        QVERIFY(!pair.isVirtualTill());
        QCOMPARE(stampDeviceCaption(pair.stampDevice()), QStringLiteral("Erfasst über Nachtrag"));
        // Not forgotten: the pair has a leave stamp and that stamp is not virtual.
        QVERIFY(!pair.isForgotten(QDate(2024, 3, 31)));
    }

    // A pair is forgotten when its day lies before today and it is either open, with no leave
    // stamp, or closed by a virtual till.
    void pairForgotten_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("forgotten");
        // Today is 31 March 2024 throughout.
        QTest::newRow("open, yesterday") << object(R"({"itemdate": "2024-03-30"})") << true;
        QTest::newRow("open, late yesterday")
            << object(R"({"itemdate": "2024-03-30T23:59:59"})") << true;
        QTest::newRow("open, today") << object(R"({"itemdate": "2024-03-31T00:00:00"})") << false;
        // 00:30 at +02:00 would be the previous evening in UTC, but the offset is ignored, so the
        // day stays today.
        QTest::newRow("open, today with offset not moved to yesterday")
            << object(R"({"itemdate": "2024-03-31T00:30:00+02:00"})") << false;
        QTest::newRow("open, tomorrow") << object(R"({"itemdate": "2024-04-01"})") << false;
        // An empty leave number still counts as open; without a day the pair cannot be judged and
        // is not forgotten.
        QTest::newRow("open, no day") << object(R"({"worktimestamp_leaves_nr": ""})") << false;
        // A number instead of date text gives no day, so the pair is not forgotten.
        QTest::newRow("open, unreadable day") << object(R"({"itemdate": 20240330})") << false;
        QTest::newRow("closed, yesterday")
            << object(R"({"itemdate": "2024-03-30", "worktimestamp_leaves_nr": "{L1}"})") << false;
        // A virtual till does not count as a real leave stamp, so the pair is still forgotten.
        QTest::newRow("closed by the server, yesterday") << object(
            R"({"itemdate": "2024-03-30", "worktimestamp_leaves_nr": "{L1}",
                          "isvirtual_till": true})") << true;
        QTest::newRow("closed by the server, today") << object(
            R"({"itemdate": "2024-03-31", "worktimestamp_leaves_nr": "{L1}",
                          "isvirtual_till": true})") << false;
        // isvirtual_till is read strictly: only the literal true counts, so 1 leaves the closed
        // pair not forgotten.
        QTest::newRow("virtual flag as number is no truth value") << object(
            R"({"itemdate": "2024-03-30", "worktimestamp_leaves_nr": "{L1}",
                          "isvirtual_till": 1})") << false;
    }
    void pairForgotten()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, forgotten);
        QCOMPARE(WorktimestampPair::fromJson(json).isForgotten(QDate(2024, 3, 31)), forgotten);
    }

    void pairHostile_data()
    {
        // Lists the twelve keys read in pairFromServer, so hostile values are tried on each of
        // them.
        addHostileRows({ QStringLiteral("worktimestamp_pair_nr"), QStringLiteral("user_nr"),
            QStringLiteral("itemdate"), QStringLiteral("fromtime"), QStringLiteral("tilltime"),
            QStringLiteral("iscurrenttimestamp"), QStringLiteral("workplacename"),
            QStringLiteral("workplace_nr"), QStringLiteral("stampmode"),
            QStringLiteral("stampdevice"), QStringLiteral("worktimestamp_leaves_nr"),
            QStringLiteral("isvirtual_till") });
    }
    void pairHostile()
    {
        QFETCH(QJsonObject, json);
        const WorktimestampPair pair = WorktimestampPair::fromJson(json);
        QCOMPARE(pair.pairNr(), QString());
        QVERIFY(!pair.itemDate());
        QVERIFY(!pair.fromTime());
        QVERIFY(!pair.tillTime());
        QVERIFY(!pair.isCurrent());
        QCOMPARE(pair.workplaceName(), QString());
        // Unreadable codes read as 0, which are the codes of work and of the PC.
        QCOMPARE(pair.stampMode(), StampMode::work);
        QCOMPARE(pair.stampDevice(), StampDevice::pc);
        QCOMPARE(pair.leavesNr(), QString());
        // Without a readable day even a pair with no leave stamp is not forgotten.
        QVERIFY(!pair.isForgotten(QDate(2024, 3, 31)));
    }

    void stampModes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<StampMode>("mode");
        QTest::addColumn<QString>("label");
        QTest::newRow("work") << 0 << StampMode::work << QStringLiteral("Arbeitszeit");
        QTest::newRow("break") << 1 << StampMode::breakTime << QStringLiteral("Pause");
        QTest::newRow("errand") << 2 << StampMode::errand << QStringLiteral("Dienstgang");
        // Unknown round-trips through code -1; the last check in the slot also maps an unused code
        // such as 7 to unknown.
        QTest::newRow("unknown") << -1 << StampMode::unknown << QStringLiteral("Unbekannt");
    }
    void stampModes()
    {
        QFETCH(int, code);
        QFETCH(StampMode, mode);
        QFETCH(QString, label);
        QCOMPARE(stampModeFromCode(code), mode);
        QCOMPARE(stampModeCode(mode), code);
        QCOMPARE(stampModeLabel(mode), label);
        QCOMPARE(stampModeFromCode(7), StampMode::unknown);
    }

    void stampDevices_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<StampDevice>("device");
        QTest::addColumn<QString>("caption");
        QTest::newRow("pc") << 0 << StampDevice::pc << QStringLiteral("Erfasst über PC");
        QTest::newRow("web") << 1 << StampDevice::web << QStringLiteral("Erfasst über Web");
        QTest::newRow("terminal") << 2 << StampDevice::terminal
                                  << QStringLiteral("Erfasst über Terminal");
        QTest::newRow("manual") << 3 << StampDevice::manual
                                << QStringLiteral("Erfasst über Nachtrag");
        // An unknown device maps back to -1 and has an empty caption.
        QTest::newRow("unknown") << -1 << StampDevice::unknown << QString();
    }
    void stampDevices()
    {
        QFETCH(int, code);
        QFETCH(StampDevice, device);
        QFETCH(QString, caption);
        QCOMPARE(stampDeviceFromCode(code), device);
        QCOMPARE(stampDeviceCode(device), code);
        QCOMPARE(stampDeviceCaption(device), caption);
    }

    void pairWithUnknownDeviceShowsNoDevice()
    {
        // Code 9 has no device entry, and both label and caption come out empty for it.
        const WorktimestampPair pair = WorktimestampPair::fromJson(object(R"({"stampdevice": 9})"));
        QCOMPARE(pair.stampDevice(), StampDevice::unknown);
        QCOMPARE(stampDeviceLabel(pair.stampDevice()), QString());
        QCOMPARE(stampDeviceCaption(pair.stampDevice()), QString());
    }

    void workplace_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        // Only the number 1 or the text "1" marks a workplace as active; 0, 2, unreadable and
        // missing values do not, and names keep their blanks.
        QTest::newRow("active") << object(
            R"({"workplace_nr": "{W1}", "workplacename": " Lager ", "active": 1})")
                                << QStringLiteral("{W1}") << QStringLiteral(" Lager ") << true;
        QTest::newRow("active as text")
            << object(R"({"active": "1"})") << QString() << QString() << true;
        QTest::newRow("inactive") << object(R"({"workplacename": "Gamma", "active": 0})")
                                  << QString() << QStringLiteral("Gamma") << false;
        QTest::newRow("other code")
            << object(R"({"active": 2})") << QString() << QString() << false;
        // The row built by hostile() with an array value must leave number, name and active at
        // their defaults.
        QTest::newRow("hostile") << hostile(
            { QStringLiteral("workplace_nr"), QStringLiteral("workplacename"),
                QStringLiteral("active") },
            QJsonArray{ 1 }) << QString()
                                 << QString() << false;
        QTest::newRow("absent") << QJsonObject() << QString() << QString() << false;
    }
    void workplace()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(bool, active);
        const Workplace workplace = Workplace::fromJson(json);
        QCOMPARE(workplace.workplaceNr(), number);
        QCOMPARE(workplace.workplaceName(), name);
        QCOMPARE(workplace.active(), active);
    }

    void absenceDayFromServer()
    {
        // The date carries a Z, which is ignored, and the type name is padded with blanks.
        const AbsenceDay day = AbsenceDay::fromJson(object(R"({
            "itemdate": "2024-03-29T00:00:00Z", "user_nr": "{A1}",
            "absencetypename": " Urlaub ", "storniert": false})"));
        QCOMPARE(day.itemDate()->date(), QDate(2024, 3, 29));
        QCOMPARE(day.userNr(), QStringLiteral("{A1}"));
        // The type name is trimmed and doubles as the label.
        QCOMPARE(day.absenceTypeName(), QStringLiteral("Urlaub"));
        QCOMPARE(day.label(), QStringLiteral("Urlaub"));
        QVERIFY(!day.cancelled());
    }

    void absenceDayCancelled_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("cancelled");
        // Cancellation is looser than ServerValues::isTrue: anything other than missing, null or
        // false counts, so 1 and "ja" both cancel.
        QTest::newRow("absent") << QJsonObject() << false;
        QTest::newRow("null") << object(R"({"storniert": null})") << false;
        QTest::newRow("false") << object(R"({"storniert": false})") << false;
        QTest::newRow("true") << object(R"({"storniert": true})") << true;
        QTest::newRow("one") << object(R"({"storniert": 1})") << true;
        QTest::newRow("text") << object(R"({"storniert": "ja"})") << true;
    }
    void absenceDayCancelled()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, cancelled);
        QCOMPARE(AbsenceDay::fromJson(json).cancelled(), cancelled);
    }

    void absenceDayHostile_data()
    {
        addHostileRows({ QStringLiteral("itemdate"), QStringLiteral("user_nr"),
            QStringLiteral("absencetypename") });
    }
    void absenceDayHostile()
    {
        QFETCH(QJsonObject, json);
        const AbsenceDay day = AbsenceDay::fromJson(json);
        QVERIFY(!day.itemDate());
        QCOMPARE(day.userNr(), QString());
        // Without a usable type name the label falls back to "Abwesend".
        QCOMPARE(day.label(), QStringLiteral("Abwesend"));
        QVERIFY(!day.cancelled());
    }

    void holidayLabel()
    {
        QCOMPARE(
            Holiday(QStringLiteral("Karfreitag"), false).label(), QStringLiteral("Karfreitag"));
        // A half holiday gets a suffix appended to its name.
        QCOMPARE(Holiday(QStringLiteral("Heiligabend"), true).label(),
            QStringLiteral("Heiligabend (halber Feiertag)"));
    }

    void dayDetail_data()
    {
        QTest::addColumn<QString>("holiday");
        QTest::addColumn<bool>("withAbsence");
        QTest::addColumn<int>("workday"); // -1: not asked
        QTest::addColumn<bool>("isEmpty");
        QTest::addColumn<QString>("label");
        // The label follows a priority: an absence outranks a holiday, a holiday outranks a day
        // off, and a plain workday has no label; the detail is empty only when none of the three
        // is known.
        QTest::newRow("nothing known") << QString() << false << -1 << true << QString();
        QTest::newRow("workday") << QString() << false << 1 << false << QString();
        QTest::newRow("day off") << QString() << false << 0 << false << QStringLiteral("frei");
        QTest::newRow("holiday before day off") << QStringLiteral("Ostermontag") << false << 0
                                                << false << QStringLiteral("Ostermontag");
        QTest::newRow("absence before holiday")
            << QStringLiteral("Ostermontag") << true << 0 << false << QStringLiteral("Urlaub");
    }
    void dayDetail()
    {
        QFETCH(QString, holiday);
        QFETCH(bool, withAbsence);
        QFETCH(int, workday);
        QFETCH(bool, isEmpty);
        QFETCH(QString, label);
        // -1 becomes no workday information, and 1 and 0 become true and false.
        const DayDetail detail(holiday,
            withAbsence ? std::optional(absence("Urlaub")) : std::nullopt,
            workday < 0 ? std::nullopt : std::optional(workday == 1));
        QCOMPARE(detail.isEmpty(), isEmpty);
        QCOMPARE(detail.label(), label);
    }

    void dayDetailWithUnnamedAbsence()
    {
        // A type name of a single blank trims away, so the absence label falls back to "Abwesend"
        // rather than an empty string.
        const DayDetail detail(QString(), absence(" "), true);
        QCOMPARE(detail.label(), QStringLiteral("Abwesend"));
    }
};

// Runs the tests under a core application without a GUI; the moc include compiles the meta-object
// code of the test class declared in this file.
QTEST_GUILESS_MAIN(TestTimeRecords)
#include "tst_time_records.moc"
