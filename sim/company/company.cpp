/*
 * Reads the company's master data from the JSON data file into a Company and answers lookups on
 * it. fromJson() reads the settings, the holiday calendar, workplaces and work models, then plain
 * accounts and then employees. It stops at the first problem, leaving a message in error. The
 * order matters: employees refer to models and workplaces by name, and each account is checked
 * against the accounts read before it. Accounts are kept in a list, and _byNr maps the upper-cased
 * user number to the list index.
 */
#include "company/company.h"

#include "company/company_ids.h"
#include "company/password_hash.h"
#include "company/rights_catalogue.h"

#include <QJsonArray>

namespace {

QString text(const QJsonObject &json, const char *name)
{
    // Every text field is trimmed, so a value made only of spaces reads as empty.
    return json.value(QLatin1String(name)).toString().trimmed();
}

bool readRights(const QJsonValue &value, QSet<QString> &rights, QString *error)
{
    // The string all grants every right in the catalogue; otherwise the value must be an array of
    // known keys. Rights are added to the given set, never replacing it. A value that is neither
    // all nor an array adds nothing.
    if (value.toString() == QLatin1String("all")) {
        for (const RightsCatalogue::Right &right : RightsCatalogue::all())
            rights.insert(right.key);
        return true;
    }
    for (const QJsonValue &entry : value.toArray()) {
        const QString key = entry.toString();
        if (!RightsCatalogue::byKey(key)) {
            *error = QStringLiteral("Unbekanntes Recht \"%1\"").arg(key);
            return false;
        }
        rights.insert(key);
    }
    return true;
}

bool readSecret(const QJsonObject &json, const char *name, QString &hash, QString *error)
{
    hash = text(json, name);
    // An empty hash passes here; callers decide whether empty means off or missing.
    if (!hash.isEmpty() && !PasswordHash::isWellFormed(hash)) {
        *error = QStringLiteral("\"%1\" ist kein Hash der Form pbkdf2-sha256$…")
                     .arg(QLatin1String(name));
        return false;
    }
    return true;
}

} // namespace

std::optional<Company> Company::fromJson(const QJsonObject &root, QString *error)
{
    Company company;
    if (!company._readSettings(root, error))
        return std::nullopt;

    QList<HolidayCalendar::Entry> holidays;
    for (const QJsonValue &value : root.value(QLatin1String("holidays")).toArray()) {
        const QJsonObject entry = value.toObject();
        holidays.append({ text(entry, "name"), entry.value(QLatin1String("half")).toBool(),
            entry.value(QLatin1String("companyDay")).toBool() });
    }
    auto calendar = HolidayCalendar::of(holidays, error);
    if (!calendar)
        return std::nullopt;
    company._calendar = *calendar;

    for (const QJsonValue &value : root.value(QLatin1String("workplaces")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = text(entry, "name");
        if (name.isEmpty()) {
            *error = QStringLiteral("Arbeitsplatz ohne \"name\"");
            return std::nullopt;
        }
        // The workplace number is derived from the name, so a name gets the same number each time
        // the file is read. active defaults to true.
        company._workplaces.append({ CompanyIds::stable(QStringLiteral("workplace:") + name), name,
            entry.value(QLatin1String("active")).toBool(true) });
    }
    for (const QJsonValue &value : root.value(QLatin1String("workModels")).toArray()) {
        auto model = WorkModel::fromJson(value.toObject(), error);
        if (!model)
            return std::nullopt;
        company._models.append(*model);
    }

    QSet<QString> employeeRights;
    // Employee rights are read once and copied into each employee as a base; plain accounts start
    // with none.
    if (!readRights(root.value(QLatin1String("employeeRights")), employeeRights, error))
        return std::nullopt;
    for (const QJsonValue &value : root.value(QLatin1String("accounts")).toArray()) {
        if (!company._readAccount(value.toObject(), false, {}, error))
            return std::nullopt;
    }
    for (const QJsonValue &value : root.value(QLatin1String("employees")).toArray()) {
        if (!company._readAccount(value.toObject(), true, employeeRights, error))
            return std::nullopt;
    }
    return company;
}

bool Company::_readSettings(const QJsonObject &root, QString *error)
{
    _name = text(root, "name");
    _version = text(root, "serverVersion");
    // An empty or unknown zone name gives an invalid zone, which fails.
    _zone = QTimeZone(text(root, "timezone").toUtf8());
    if (!_zone.isValid()) {
        *error = QStringLiteral("\"timezone\" ist keine gültige Zeitzone");
        return false;
    }
    _tokenLifetime
        = std::chrono::minutes(root.value(QLatin1String("tokenLifetimeMinutes")).toInt(480));
    _loginTries = root.value(QLatin1String("loginTries")).toInt(3);
    if (_tokenLifetime.count() < 1 || _loginTries < 1) {
        *error = QStringLiteral("\"tokenLifetimeMinutes\" und \"loginTries\" müssen positiv sein");
        return false;
    }
    const QJsonObject gate = root.value(QLatin1String("interface")).toObject();
    _basicUser = text(gate, "basicUser");
    return readSecret(gate, "basicPasswordHash", _basicPasswordHash, error)
        && readSecret(gate, "apiKeyHash", _apiKeyHash, error);
}

bool Company::_readAccount(
    const QJsonObject &json, bool employee, const QSet<QString> &employeeRights, QString *error)
{
    StaffAccount account;
    account.persnr = json.value(QLatin1String("persnr")).toInt(0);
    account.firstname = text(json, "firstname");
    account.lastname = text(json, "lastname");
    account.loginName = text(json, "loginname");
    account.username = text(json, "username");
    if (account.username.isEmpty())
        account.username
            = QStringList{ account.firstname, account.lastname }.join(QLatin1Char(' ')).trimmed();
    account.email = text(json, "email");
    account.isAdmin = json.value(QLatin1String("admin")).toBool(false);
    account.worktime = employee;
    account.workgroup = text(json, "workgroup");
    account.photo = json.value(QLatin1String("photo")).toBool(false);
    account.vacationDays = json.value(QLatin1String("vacationDays")).toDouble(0);
    account.vacationCarryOver = json.value(QLatin1String("vacationCarryOver")).toDouble(0);
    account.overtimeStart = json.value(QLatin1String("overtimeStart")).toDouble(0);
    account.rights = employeeRights;

    const QString label
        = account.loginName.isEmpty() ? QString::number(account.persnr) : account.loginName;
    // Login names must be unique regardless of case, since accountByLogin compares
    // case-insensitively.
    if (account.loginName.isEmpty() || accountByLogin(account.loginName)) {
        *error = QStringLiteral("Konto %1: \"loginname\" fehlt oder ist doppelt").arg(label);
        return false;
    }
    // Persnr 0 is allowed and not checked for duplicates, so several plain accounts may share it.
    // Employees must have at least 1, which is checked below.
    if (account.persnr < 0 || (account.persnr > 0 && accountByPersnr(account.persnr))) {
        *error = QStringLiteral("Konto %1: \"persnr\" ungültig oder doppelt").arg(label);
        return false;
    }
    if (!readSecret(json, "passwordHash", account.passwordHash, error))
        return false;
    if (account.passwordHash.isEmpty()) {
        *error = QStringLiteral("Konto %1: \"passwordHash\" fehlt").arg(label);
        return false;
    }
    // The account's own rights are added on top of any employee rights already copied in.
    if (!readRights(json.value(QLatin1String("rights")), account.rights, error))
        return false;
    // The user number derives from the lower-cased login, so it stays the same whatever case the
    // file uses.
    account.userNr = CompanyIds::stable(QStringLiteral("user:") + account.loginName.toLower());

    if (employee) {
        const QString modelName = text(json, "workModel");
        // If several models share the name, the last one wins. No match leaves the number empty,
        // which fails below.
        for (const WorkModel &model : _models) {
            if (model.name() == modelName)
                account.workModelNr = model.nr();
        }
        const QString workplaceName = text(json, "workplace");
        for (const CompanyWorkplace &place : _workplaces) {
            if (place.name == workplaceName)
                account.workplaceNr = place.nr;
        }
        // Any form other than an ISO date gives an invalid date, which fails below.
        account.employedSince = QDate::fromString(text(json, "employedSince"), Qt::ISODate);
        if (account.persnr < 1 || account.workModelNr.isEmpty() || account.workplaceNr.isEmpty()
            || !account.employedSince.isValid()) {
            *error = QStringLiteral("Mitarbeiter %1: \"persnr\", \"workModel\", \"workplace\" oder "
                                    "\"employedSince\" fehlt oder ist unbekannt")
                         .arg(label);
            return false;
        }
    }
    // The index is taken before append, so it is the position the new account gets.
    _byNr.insert(CompanyIds::key(account.userNr), _accounts.size());
    _accounts.append(account);
    return true;
}

const StaffAccount *Company::account(const QString &userNr) const
{
    const auto found = _byNr.constFind(CompanyIds::key(userNr));
    // The pointer points into _accounts and stays valid only while that list is not changed.
    return found == _byNr.constEnd() ? nullptr : &_accounts[*found];
}

const StaffAccount *Company::accountByPersnr(qint64 persnr) const
{
    // A linear search that returns the first match.
    for (const StaffAccount &account : _accounts) {
        if (account.persnr == persnr)
            return &account;
    }
    return nullptr;
}

const StaffAccount *Company::accountByLogin(const QString &loginName) const
{
    for (const StaffAccount &account : _accounts) {
        if (account.loginName.compare(loginName, Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

const CompanyWorkplace *Company::workplace(const QString &nr) const
{
    for (const CompanyWorkplace &place : _workplaces) {
        // Numbers compare case-insensitively.
        if (CompanyIds::same(place.nr, nr))
            return &place;
    }
    return nullptr;
}

const WorkModel *Company::model(const QString &nr) const
{
    for (const WorkModel &model : _models) {
        if (CompanyIds::same(model.nr(), nr))
            return &model;
    }
    return nullptr;
}
