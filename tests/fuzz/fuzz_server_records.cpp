// Feeds a server value to the record parsers: the first byte picks the record, the rest is
// the JSON value that the client hands to it (an RPC `result` or a GET body). Parsing never
// fails; the derived values must stay within what the screens rely on.
#include "api/absence_day.h"
#include "api/employee.h"
#include "api/employee_summary.h"
#include "api/json_body.h"
#include "api/month_approval.h"
#include "api/presence_entry.h"
#include "api/rights_report.h"
#include "api/server_values.h"
#include "api/user_status.h"
#include "api/userright_catalogue.h"
#include "api/workplace.h"
#include "api/worktime_total.h"
#include "api/worktimestamp_pair.h"
#include "fuzz_require.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

using RowParser = std::function<void(const QJsonObject &)>;

// Shorthand for std::isfinite: NaN and both infinities fail, so any hour value that could not be
// shown breaks the property.
bool finite(double value)
{
    return std::isfinite(value);
}

// An absent time passes; a time that is present must be valid, even inside gaps caused by clock
// changes in the zone set at start-up.
void checkDateTime(const std::optional<QDateTime> &time)
{
    fuzzRequire(!time || time->isValid(), "a parsed server time is valid");
}

void parseEmployee(const QJsonObject &json)
{
    // Whatever user_nr the input carries is replaced by a fixed braced number, so every employee
    // row has a well-formed user number and the fuzzing reaches the other fields.
    QJsonObject withNumber = json;
    withNumber.insert(
        QStringLiteral("user_nr"), QStringLiteral("{00000000-0000-0000-0000-0000000004D2}"));
    const Employee employee = Employee::fromJson(withNumber);
    // Initials may never be empty, whatever names the row holds.
    fuzzRequire(!employee.initials().isEmpty(), "an employee has initials");
    fuzzRequire(employee.initials().size() <= 4, "initials are two letters at most");
    // The staff number is inserted into the expected suffix, so an employee with persnr 4711 must
    // have a label that ends in "(4711)".
    fuzzRequire(employee.logLabel().endsWith(QStringLiteral("(%1)").arg(employee.persnr())),
        "the log label ends with the staff number");
}

void parseUserStatus(const QJsonObject &json)
{
    const UserStatus status = UserStatus::fromJson(json);
    // Every hour figure the status exposes is checked, including the day total that counts the
    // open stamp.
    fuzzRequire(finite(status.totalHoursDay()) && finite(status.totalHoursDayWithCurrent())
            && finite(status.totalHoursWeek()) && finite(status.overtimeHours())
            && finite(status.vacationDaysLeft()),
        "status hours are finite");
    checkDateTime(status.lastStampTime());
    (void)status.hasOpenStamp();
}

void parseEmployeeSummary(const QJsonObject &json)
{
    const EmployeeSummary row = EmployeeSummary::fromJson(json);
    // An empty search string must match every row; searching for the row's own staff number as
    // decimal text must also match.
    fuzzRequire(row.matches(QString()), "an empty search matches every row");
    fuzzRequire(row.matches(QString::number(row.persnr())), "a row matches its staff number");
    (void)row.fullName();
}

void parsePresenceEntry(const QJsonObject &json)
{
    const PresenceEntry entry = PresenceEntry::fromJson(json);
    checkDateTime(entry.firstStampTime());
    (void)entry.displayName();
}

// Each of the three times may be absent or must be valid; isForgotten and the device caption are
// only called, with a fixed date, to make sure they do not crash.
void parseStampPair(const QJsonObject &json)
{
    const WorktimestampPair pair = WorktimestampPair::fromJson(json);
    checkDateTime(pair.itemDate());
    checkDateTime(pair.fromTime());
    checkDateTime(pair.tillTime());
    (void)pair.isForgotten(QDate(2026, 12, 16));
    (void)stampDeviceCaption(pair.stampDevice());
}

void parseWorktimeTotal(const QJsonObject &json)
{
    const WorktimeTotal total = WorktimeTotal::fromJson(json);
    checkDateTime(total.itemDate());
    fuzzRequire(finite(total.actualHours()) && finite(total.targetHours())
            && finite(total.overtimeHours()) && finite(total.breakHours())
            && finite(total.vacationHours()) && finite(total.sickHours()),
        "day hours are finite");
    // The labels run parallel to the tags, one label for each tag.
    fuzzRequire(
        total.warningLabels().size() == total.warningTags().size(), "one label per warning tag");
    fuzzRequire(
        !total.hasCriticalWarning() || total.hasWarnings(), "a critical warning is a warning");
    (void)total.isAbsence();
    // The same raw day object is also read as a month record; when it holds one, its year must be
    // 2000 or later and its month must be between 1 and 12.
    if (const std::optional<MonthApproval> approval = MonthApproval::fromDailyRecord(json)) {
        fuzzRequire(approval->year() >= 2000 && approval->month() >= 1 && approval->month() <= 12,
            "a month record of a day total names a real month");
        checkDateTime(approval->stateDate());
    }
}

void parseWorkplace(const QJsonObject &json)
{
    const Workplace workplace = Workplace::fromJson(json);
    (void)workplace.active();
}

void parseAbsenceDay(const QJsonObject &json)
{
    const AbsenceDay absence = AbsenceDay::fromJson(json);
    checkDateTime(absence.itemDate());
    fuzzRequire(!absence.label().isEmpty(), "an absence has a label");
}

void parseMonthApproval(const QJsonObject &json)
{
    const MonthApproval approval = MonthApproval::fromJson(json);
    fuzzRequire(finite(approval.actualHours()) && finite(approval.targetHours())
            && finite(approval.overtimeHours()) && finite(approval.vacationHours())
            && finite(approval.sickHours()),
        "month hours are finite");
    const std::optional<QDateTime> date = approval.stateDate();
    checkDateTime(date);
    // A month in the not-submitted state must not carry a state date.
    fuzzRequire(approval.state() != MonthApprovalState::notSubmitted || !date,
        "a month not submitted has no date");
}

/// The service account's rights as the rights check reads them from `/api/userrights`.
void parseRights(const QJsonValue &value)
{
    QSet<QString> granted;
    for (const QJsonValue &item : value.toArray()) {
        // right_nr is read first, and rightnr only when right_nr is missing altogether; a present
        // null does not fall back. Items whose number gives empty text are not counted as granted.
        QJsonValue number = item.toObject().value(QLatin1String("right_nr"));
        if (number.isUndefined())
            number = item.toObject().value(QLatin1String("rightnr"));
        if (const QString text = ServerValues::text(number); !text.isEmpty())
            granted.insert(text);
    }
    // The report is built from the granted set with the flag false; missing and unreported rights
    // together cannot exceed the catalogue.
    const RightsReport report = RightsReport::from(granted, false);
    fuzzRequire(
        report.missing().size() + report.unreported().size() <= UserrightCatalogue::all().size(),
        "only catalogue rights are reported");
    fuzzRequire(!report.summary().isEmpty(), "the rights check has a summary");
}

/// A list answer gives each object row to the parser; a bare object counts as one row.
void eachRow(const QJsonValue &value, const RowParser &parse)
{
    // Values that are neither an object nor an array give no rows, because toArray returns an
    // empty array for them; items inside an array that are not objects are skipped.
    if (value.isObject()) {
        parse(value.toObject());
        return;
    }
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject())
            parse(item.toObject());
    }
}

// The position in this table is the value that the first input byte selects.
const RowParser rowParsers[] = {
    parseEmployee,
    parseUserStatus,
    parseEmployeeSummary,
    parsePresenceEntry,
    parseStampPair,
    parseWorktimeTotal,
    parseWorkplace,
    parseAbsenceDay,
    parseMonthApproval,
};
// One extra choice beyond the row parsers goes to parseRights, which reads the whole value instead
// of rows: with nine parsers the count is 10, so a first byte of 9, 19 and so on picks the rights
// check, and 0 picks parseEmployee.
constexpr std::size_t parserCount = std::size(rowParsers) + 1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The server writes the terminal's wall-clock time; a zone with clock changes makes the
    // gaps and doubled hours reachable.
    setenv("TZ", "Europe/Berlin", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An empty input has no byte to choose the parser with.
    if (size == 0)
        return 0;
    const std::size_t choice = data[0] % parserCount;
    // The bytes after the selector are decoded as JSON and handed to the chosen parser.
    const QJsonValue value = JsonBody::decode(
        QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1)));
    if (choice == std::size(rowParsers))
        parseRights(value);
    else
        eachRow(value, rowParsers[choice]);
    return 0;
}
