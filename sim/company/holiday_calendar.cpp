/*
 * Resolves configured holiday names to dates for any year and answers which holiday, if any, falls
 * on a given day. of() checks every entry against the rule table before a calendar exists, so
 * ofYear() can later dereference ruleFor() without a check. ofYear() builds one year's map from
 * the placed company days and each named rule, then caches it in _years, and on() reads through
 * that cache. placeCompanyDays() has to clear the cache both before and after it changes
 * _companyDays, because cached years would otherwise keep an outdated set of company days.
 */
#include "company/holiday_calendar.h"

#include <functional>

namespace {

using Rule = std::function<QDate(int year)>;

QDate fixed(int year, int month, int day)
{
    return QDate(year, month, day);
}

// Built once on the first call and returned by reference. ruleFor() hands out pointers into this
// table, and those pointers stay valid for the rest of the run. The Easter-based holidays are
// offsets in days from easterSunday().
const QList<std::pair<QString, Rule>> &rules()
{
    static const QList<std::pair<QString, Rule>> table{
        { QStringLiteral("Neujahr"), [](int y) { return fixed(y, 1, 1); } },
        { QStringLiteral("Heilige Drei Könige"), [](int y) { return fixed(y, 1, 6); } },
        { QStringLiteral("Internationaler Frauentag"), [](int y) { return fixed(y, 3, 8); } },
        { QStringLiteral("Gründonnerstag"),
            [](int y) { return HolidayCalendar::easterSunday(y).addDays(-3); } },
        { QStringLiteral("Karfreitag"),
            [](int y) { return HolidayCalendar::easterSunday(y).addDays(-2); } },
        { QStringLiteral("Ostersonntag"), [](int y) { return HolidayCalendar::easterSunday(y); } },
        { QStringLiteral("Ostermontag"),
            [](int y) { return HolidayCalendar::easterSunday(y).addDays(1); } },
        { QStringLiteral("Tag der Arbeit"), [](int y) { return fixed(y, 5, 1); } },
        { QStringLiteral("Christi Himmelfahrt"),
            [](int y) { return HolidayCalendar::easterSunday(y).addDays(39); } },
        { QStringLiteral("Pfingstsonntag"),
            [](int y) { return HolidayCalendar::easterSunday(y).addDays(49); } },
        { QStringLiteral("Pfingstmontag"),
            [](int y) { return HolidayCalendar::easterSunday(y).addDays(50); } },
        { QStringLiteral("Fronleichnam"),
            [](int y) { return HolidayCalendar::easterSunday(y).addDays(60); } },
        { QStringLiteral("Mariä Himmelfahrt"), [](int y) { return fixed(y, 8, 15); } },
        { QStringLiteral("Weltkindertag"), [](int y) { return fixed(y, 9, 20); } },
        { QStringLiteral("Tag der Deutschen Einheit"), [](int y) { return fixed(y, 10, 3); } },
        { QStringLiteral("Reformationstag"), [](int y) { return fixed(y, 10, 31); } },
        { QStringLiteral("Allerheiligen"), [](int y) { return fixed(y, 11, 1); } },
        { QStringLiteral("Buß- und Bettag"),
            [](int y) {
                // The Wednesday before 23 November.
                QDate day(y, 11, 22);
                // Starting from 22 November and stepping backwards lands on whichever day from 16
                // to 22 November is a Wednesday.
                while (day.dayOfWeek() != Qt::Wednesday)
                    day = day.addDays(-1);
                return day;
            } },
        { QStringLiteral("Heiligabend"), [](int y) { return fixed(y, 12, 24); } },
        { QStringLiteral("1. Weihnachtstag"), [](int y) { return fixed(y, 12, 25); } },
        { QStringLiteral("2. Weihnachtstag"), [](int y) { return fixed(y, 12, 26); } },
        { QStringLiteral("Silvester"), [](int y) { return fixed(y, 12, 31); } },
    };
    return table;
}

// Linear search by exact, case-sensitive name. Returns null when the table has no holiday of that
// name.
const Rule *ruleFor(const QString &name)
{
    for (const auto &[known, rule] : rules()) {
        if (known == name)
            return &rule;
    }
    return nullptr;
}

} // namespace

std::optional<HolidayCalendar> HolidayCalendar::of(const QList<Entry> &entries, QString *error)
{
    for (const Entry &entry : entries) {
        // A company day only needs a non-empty name, because placeCompanyDays() gives it its date.
        // Every other entry must name a rule. The first bad entry ends the check, and its name
        // goes into the message.
        if (entry.companyDay ? entry.name.isEmpty() : !ruleFor(entry.name)) {
            if (error)
                *error = QStringLiteral("Unbekannter Feiertag \"%1\"").arg(entry.name);
            return std::nullopt;
        }
    }
    HolidayCalendar calendar;
    calendar._entries = entries;
    return calendar;
}

QDate HolidayCalendar::easterSunday(int year)
{
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Worked example: when h + l − 7m + 114 is 123, month is 123 / 31 = 3 and day is 123 % 31 + 1
    // = 31.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = ((h + l - 7 * m + 114) % 31) + 1;
    return QDate(year, month, day);
}

void HolidayCalendar::placeCompanyDays(QDate today)
{
    // Both caches are emptied first, so that on() in the loop below sees only rule holidays and
    // not the company days of an earlier placement.
    _companyDays.clear();
    _years.clear();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // Scans from the Monday two weeks back through this week's Friday. A full-day holiday on any
    // weekday in that range means no company day is placed. Half holidays and holidays on weekends
    // do not count.
    for (QDate day = monday.addDays(-14); day < monday.addDays(5); day = day.addDays(1)) {
        const auto holiday = on(day);
        if (day.dayOfWeek() <= 5 && holiday && !holiday->half)
            return;
    }
    // Monday to Thursday choose this week's Friday. Friday, Saturday and Sunday choose this week's
    // Monday.
    const QDate day = today.dayOfWeek() < 5 ? monday.addDays(4) : monday;
    for (const Entry &entry : std::as_const(_entries)) {
        // Every company entry competes for the same chosen day, so only the first company entry in
        // list order is placed.
        if (entry.companyDay && !_companyDays.contains(day))
            _companyDays.insert(day, PublicHoliday{ entry.name, entry.half });
    }
    // The scan above filled _years through on() while _companyDays was still empty. Without this
    // second clear, those cached years would hide the new company day.
    _years.clear();
}

std::optional<PublicHoliday> HolidayCalendar::on(QDate day) const
{
    if (!day.isValid())
        return std::nullopt;
    const QMap<QDate, PublicHoliday> year = ofYear(day.year());
    const auto found = year.constFind(day);
    if (found == year.constEnd())
        return std::nullopt;
    return *found;
}

QMap<QDate, PublicHoliday> HolidayCalendar::ofYear(int year) const
{
    auto cached = _years.constFind(year);
    if (cached != _years.constEnd())
        return *cached;
    QMap<QDate, PublicHoliday> days;
    for (auto day = _companyDays.constBegin(); day != _companyDays.constEnd(); ++day) {
        if (day.key().year() == year)
            days.insert(day.key(), day.value());
    }
    // Company days go in first, and contains() keeps only the first holiday per date. So a company
    // day wins over a rule holiday on the same date, and among rule holidays the earlier entry
    // wins.
    for (const Entry &entry : _entries) {
        if (entry.companyDay)
            continue;
        const QDate day = (*ruleFor(entry.name))(year);
        if (!days.contains(day))
            days.insert(day, PublicHoliday{ entry.name, entry.half });
    }
    _years.insert(year, days);
    return days;
}
