/*
 * Turns the stamp, absence, vacation and month-request books of a CompanyState into one JSON
 * object and back. save walks the company's accounts to gather each user's pairs and absences,
 * adds the vacation requests in book order and the month requests sorted by user, year and month,
 * then writes through QSaveFile. load checks the format name and version and reads the four lists
 * through Fields, which keeps the first missing or malformed member of a record. Only when all
 * four lists parse does it build fresh books and hand them to CompanyState::restore, so a failed
 * load leaves the state untouched.
 */
#include "company/state_file.h"

#include "company/company_ids.h"
#include "company/company_state.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <tuple>

namespace {

// Written into every file and checked on load. load accepts only an exact match of both, so a file
// of another version is refused, and so is one without a version, which toInt reads as 0.
const QString formatName = QStringLiteral("qvsim-buchungen");
const int formatVersion = 1;

// An invalid time becomes JSON null rather than an empty string, and Fields::time reads null back
// as an invalid QDateTime. This is how the open till of a pair survives a save and load;
// ISODateWithMs keeps the milliseconds.
QJsonValue timeText(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(time.toString(Qt::ISODateWithMs)) : QJsonValue::Null;
}

// Same rule for plain days: null for an invalid QDate, otherwise the ISO date, which Fields::day
// parses back.
QJsonValue dayText(QDate day)
{
    return day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue::Null;
}

/// Reads the members of one saved record; remembers the first one that does not fit.
class Fields
{
public:
    // Holds only references, so the object and zone passed in must outlive it. readList makes one
    // per array element on the stack, right next to the object it reads.
    Fields(const QJsonObject &json, const QTimeZone &zone)
        : _json(json)
        , _zone(zone)
    { }

    // A missing or wrongly typed member gives Qt's default (empty string, 0, 0.0, false) and is
    // not recorded as a failure. Only time, day and require record failures.
    QString text(const char *name) const { return _json.value(QLatin1String(name)).toString(); }
    int integer(const char *name) const { return _json.value(QLatin1String(name)).toInt(); }
    double number(const char *name) const { return _json.value(QLatin1String(name)).toDouble(); }
    bool flag(const char *name) const { return _json.value(QLatin1String(name)).toBool(); }

    /// Null stands for "not set"; anything else must be an ISO time.
    QDateTime time(const char *name)
    {
        const QJsonValue value = _json.value(QLatin1String(name));
        if (value.isNull() || value.isUndefined())
            return {};
        // A value that is not an ISO string, including a number or bool whose toString is empty,
        // gives an invalid time and records the member as failed. The invalid time is still
        // returned, and readList then drops the whole record.
        const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (!time.isValid())
            _fail(name);
        // Brings every parsed time into the company's zone, so day() and comparisons of loaded
        // pairs agree with times made while running.
        return time.toTimeZone(_zone);
    }

    // Same rule as time but for plain dates: null or missing gives an invalid QDate without
    // failure, and unparsable text fails. No zone is applied, since a QDate has none.
    QDate day(const char *name)
    {
        const QJsonValue value = _json.value(QLatin1String(name));
        if (value.isNull() || value.isUndefined())
            return {};
        const QDate day = QDate::fromString(value.toString(), Qt::ISODate);
        if (!day.isValid())
            _fail(name);
        return day;
    }

    /// The record needs these to be placed in its book at all.
    void require(std::initializer_list<const char *> names)
    {
        // Presence means non-empty text, so a member stored as a number also fails here, because
        // toString of a number is empty. from and day are required through this text check and are
        // parsed again by time or day.
        for (const char *name : names) {
            if (text(name).isEmpty())
                _fail(name);
        }
    }

    // Empty while every member read so far fits; otherwise it holds the name of the first one that
    // did not.
    const QString &failure() const { return _failure; }

private:
    void _fail(const char *name)
    {
        // Keeps only the first failure. Because each reader calls require before its other reads,
        // a record missing pairNr reports pairNr even if later members are bad too.
        if (_failure.isEmpty())
            _failure = QLatin1String(name);
    }

    const QJsonObject &_json;
    const QTimeZone &_zone;
    QString _failure;
};

// Writes every StampPair member under its own name. pairOf reads exactly these names back, so a
// renamed key must change in both.
QJsonObject pairJson(const StampPair &pair)
{
    return {
        { QStringLiteral("pairNr"), pair.pairNr },
        { QStringLiteral("comesNr"), pair.comesNr },
        { QStringLiteral("leavesNr"), pair.leavesNr },
        { QStringLiteral("userNr"), pair.userNr },
        { QStringLiteral("from"), timeText(pair.from) },
        { QStringLiteral("till"), timeText(pair.till) },
        { QStringLiteral("mode"), pair.mode },
        { QStringLiteral("device"), pair.device },
        { QStringLiteral("workplaceNr"), pair.workplaceNr },
        { QStringLiteral("comment"), pair.comment },
        { QStringLiteral("manual"), pair.manual },
    };
}

// leavesNr, workplaceNr and comment may be empty. mode and device read as 0 when missing, not as
// StampPair's default device 2.
StampPair pairOf(Fields &fields)
{
    // The four members a pair cannot be placed without; till may be null for an open pair and
    // leavesNr empty.
    fields.require({ "pairNr", "comesNr", "userNr", "from" });
    StampPair pair;
    pair.pairNr = fields.text("pairNr");
    pair.comesNr = fields.text("comesNr");
    pair.leavesNr = fields.text("leavesNr");
    pair.userNr = fields.text("userNr");
    pair.from = fields.time("from");
    pair.till = fields.time("till");
    pair.mode = fields.integer("mode");
    pair.device = fields.integer("device");
    pair.workplaceNr = fields.text("workplaceNr");
    pair.comment = fields.text("comment");
    pair.manual = fields.flag("manual");
    return pair;
}

QJsonObject absenceJson(const AbsenceEntry &entry)
{
    return {
        { QStringLiteral("nr"), entry.nr },
        { QStringLiteral("userNr"), entry.userNr },
        { QStringLiteral("day"), dayText(entry.day) },
        { QStringLiteral("typeName"), entry.typeName },
        { QStringLiteral("half"), entry.half },
        { QStringLiteral("cancelled"), entry.cancelled },
        { QStringLiteral("requestNr"), entry.requestNr },
    };
}

// requestNr is read back unchecked; VacationBook::_book sets it on the days it books so that
// leaving approved can remove them by request.
AbsenceEntry absenceOf(Fields &fields)
{
    fields.require({ "nr", "userNr", "day", "typeName" });
    AbsenceEntry entry;
    entry.nr = fields.text("nr");
    entry.userNr = fields.text("userNr");
    entry.day = fields.day("day");
    entry.typeName = fields.text("typeName");
    entry.half = fields.flag("half");
    entry.cancelled = fields.flag("cancelled");
    entry.requestNr = fields.text("requestNr");
    return entry;
}

QJsonObject vacationJson(const VacationRequest &request)
{
    return {
        { QStringLiteral("nr"), request.nr },
        { QStringLiteral("userNr"), request.userNr },
        { QStringLiteral("begin"), dayText(request.begin) },
        { QStringLiteral("end"), dayText(request.end) },
        { QStringLiteral("halfDayBegin"), request.halfDayBegin },
        { QStringLiteral("daysNeeded"), request.daysNeeded },
        { QStringLiteral("state"), request.state },
        { QStringLiteral("comment"), request.comment },
        { QStringLiteral("rejectedComment"), request.rejectedComment },
        { QStringLiteral("requestedAt"), timeText(request.requestedAt) },
        { QStringLiteral("approvedAt"), timeText(request.approvedAt) },
        { QStringLiteral("rejectedAt"), timeText(request.rejectedAt) },
    };
}

// daysNeeded is taken as stored, not recomputed on load, and state reads as 0 when missing.
VacationRequest vacationOf(Fields &fields)
{
    fields.require({ "nr", "userNr", "begin", "end" });
    VacationRequest request;
    request.nr = fields.text("nr");
    request.userNr = fields.text("userNr");
    request.begin = fields.day("begin");
    request.end = fields.day("end");
    request.halfDayBegin = fields.flag("halfDayBegin");
    request.daysNeeded = fields.number("daysNeeded");
    request.state = fields.integer("state");
    request.comment = fields.text("comment");
    request.rejectedComment = fields.text("rejectedComment");
    request.requestedAt = fields.time("requestedAt");
    request.approvedAt = fields.time("approvedAt");
    request.rejectedAt = fields.time("rejectedAt");
    return request;
}

QJsonObject monthJson(const MonthRequest &request)
{
    return {
        { QStringLiteral("nr"), request.nr },
        { QStringLiteral("userNr"), request.userNr },
        { QStringLiteral("year"), request.year },
        { QStringLiteral("month"), request.month },
        { QStringLiteral("state"), request.state },
        { QStringLiteral("confirmedAt"), timeText(request.confirmedAt) },
        { QStringLiteral("approvedAt"), timeText(request.approvedAt) },
        { QStringLiteral("accountedAt"), timeText(request.accountedAt) },
        { QStringLiteral("rejectedAt"), timeText(request.rejectedAt) },
        { QStringLiteral("rejectionComment"), request.rejectionComment },
    };
}

// Only nr and userNr are required; a missing year or month reads as 0 without a failure.
MonthRequest monthOf(Fields &fields)
{
    fields.require({ "nr", "userNr" });
    MonthRequest request;
    request.nr = fields.text("nr");
    request.userNr = fields.text("userNr");
    request.year = fields.integer("year");
    request.month = fields.integer("month");
    request.state = fields.integer("state");
    request.confirmedAt = fields.time("confirmedAt");
    request.approvedAt = fields.time("approvedAt");
    request.accountedAt = fields.time("accountedAt");
    request.rejectedAt = fields.time("rejectedAt");
    request.rejectionComment = fields.text("rejectionComment");
    return request;
}

/// Reads every record of one list; false with a message naming the record that does not fit.
template <typename Record, typename Read>
bool readList(const QJsonObject &root, const char *name, const QTimeZone &zone, Read read,
    QList<Record> &records, QString *error)
{
    // A missing member gives an undefined value, which is not an array. So a file lacking any of
    // the four lists is refused even when that list would be empty, while an empty array is
    // accepted.
    const QJsonValue list = root.value(QLatin1String(name));
    if (!list.isArray()) {
        *error = QStringLiteral("\"%1\" fehlt oder ist keine Liste").arg(QLatin1String(name));
        return false;
    }
    const QJsonArray array = list.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // A non-object element becomes an empty object, so the reader's require reports the first
        // name it asks for.
        const QJsonObject json = array.at(i).toObject();
        Fields fields(json, zone);
        // The record is built even when a member failed; the failure check below decides whether
        // it is kept.
        Record record = read(fields);
        // Entries are counted from 1 in the message: if the third element of pairs has a bad from,
        // the message names "pairs", entry 3 and "from".
        if (!fields.failure().isEmpty()) {
            *error = QStringLiteral("\"%1\" Eintrag %2: \"%3\" fehlt oder ist ungültig")
                         .arg(QLatin1String(name))
                         .arg(i + 1)
                         .arg(fields.failure());
            // Stops at the first bad record. Records read before it stay in the list, but load
            // then discards every list.
            return false;
        }
        records.append(std::move(record));
    }
    return true;
}

} // namespace

StateFile::StateFile(QString path)
    : _path(std::move(path))
{ }

bool StateFile::exists() const
{
    return QFile::exists(_path);
}

bool StateFile::load(CompanyState &state, QString *error) const
{
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(_path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    // A parse error leaves the document null, so document.object() is empty and the check below
    // refuses the file. The text of parseError is not passed on.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QLatin1String("format")).toString() != formatName
        || root.value(QLatin1String("version")).toInt() != formatVersion) {
        *error = QStringLiteral("%1: keine Buchungsdatei von qvsim in Version %2")
                     .arg(_path)
                     .arg(formatVersion);
        return false;
    }

    // Saved times are moved into this zone, so the company must be set up before load runs.
    const QTimeZone &zone = state.company().zone();
    QList<StampPair> pairs;
    QList<AbsenceEntry> absences;
    QList<VacationRequest> vacations;
    QList<MonthRequest> months;
    QString failure;
    // The lists are read in this order, and the first failing one stops the rest; failure then
    // holds its message.
    if (!readList(root, "pairs", zone, pairOf, pairs, &failure)
        || !readList(root, "absences", zone, absenceOf, absences, &failure)
        || !readList(root, "vacations", zone, vacationOf, vacations, &failure)
        || !readList(root, "months", zone, monthOf, months, &failure)) {
        *error = QStringLiteral("%1: %2").arg(_path, failure);
        return false;
    }

    // Fresh books are filled and only then moved into the state together. Month requests go in
    // through put, and vacations as a plain list.
    StampBook stampBook;
    for (const StampPair &pair : pairs)
        stampBook.add(pair);
    AbsenceBook absenceBook;
    for (const AbsenceEntry &entry : absences)
        absenceBook.add(entry);
    MonthRequestBook monthBook;
    for (const MonthRequest &request : months)
        monthBook.put(request);
    state.restore(
        std::move(stampBook), std::move(absenceBook), std::move(vacations), std::move(monthBook));
    return true;
}

bool StateFile::save(const CompanyState &state, QString *error) const
{
    QJsonArray pairs;
    QJsonArray absences;
    // Pairs and absences are gathered per account in the company's account order. A pair or
    // absence whose userNr matches no account is not written.
    for (const StaffAccount &account : state.company().accounts()) {
        for (const StampPair &pair : state.stamps().pairsOf(account.userNr))
            pairs.append(pairJson(pair));
        for (const AbsenceEntry &entry : state.absences().of(account.userNr))
            absences.append(absenceJson(entry));
    }
    QJsonArray vacations;
    // Vacation requests are written in book order, without sorting.
    for (const VacationRequest &request : state.vacations().requests())
        vacations.append(vacationJson(request));
    // Sorted, so that the same books always give the same file.
    QList<MonthRequest> monthRequests = state.months().all();
    std::sort(monthRequests.begin(), monthRequests.end(),
        [](const MonthRequest &a, const MonthRequest &b) {
            // Orders by CompanyIds::key of the user, then year, then month, so one user's (year 3,
            // month 12) comes before (year 4, month 1).
            return std::tuple(CompanyIds::key(a.userNr), a.year, a.month)
                < std::tuple(CompanyIds::key(b.userNr), b.year, b.month);
        });
    QJsonArray months;
    for (const MonthRequest &request : monthRequests)
        months.append(monthJson(request));
    const QJsonObject root{
        { QStringLiteral("format"), formatName },
        { QStringLiteral("version"), formatVersion },
        { QStringLiteral("pairs"), pairs },
        { QStringLiteral("absences"), absences },
        { QStringLiteral("vacations"), vacations },
        { QStringLiteral("months"), months },
    };

    // QSaveFile writes to a temporary file and replaces the path only on commit. Any failure
    // before that leaves the previous file in place.
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(_path, file.errorString());
        return false;
    }
    // The write result is not checked here; QSaveFile keeps the write error and commit then
    // returns false.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(_path, file.errorString());
        return false;
    }
    return true;
}
