#pragma once

#include "company/company_workplace.h"
#include "company/holiday_calendar.h"
#include "company/staff_account.h"
#include "company/work_model.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QTimeZone>

#include <chrono>
#include <optional>

/// The master data of the demo company: accounts, workplaces, work models, holidays and the
/// settings of its server, as read from the data file.
class Company
{
public:
    /// Fails with a message naming what is wrong in the file.
    static std::optional<Company> fromJson(const QJsonObject &root, QString *error);

    const QString &name() const { return _name; }
    const QString &version() const { return _version; }
    const QTimeZone &zone() const { return _zone; }
    std::chrono::minutes tokenLifetime() const { return _tokenLifetime; }
    int loginTries() const { return _loginTries; }
    /// Interface login in front of everything; empty user = off.
    const QString &basicUser() const { return _basicUser; }
    const QString &basicPasswordHash() const { return _basicPasswordHash; }
    /// Interface key in front of everything; empty = off.
    const QString &apiKeyHash() const { return _apiKeyHash; }

    const QList<StaffAccount> &accounts() const { return _accounts; }
    const StaffAccount *account(const QString &userNr) const;
    const StaffAccount *accountByPersnr(qint64 persnr) const;
    const StaffAccount *accountByLogin(const QString &loginName) const;

    const QList<CompanyWorkplace> &workplaces() const { return _workplaces; }
    const CompanyWorkplace *workplace(const QString &nr) const;
    const QList<WorkModel> &models() const { return _models; }
    const WorkModel *model(const QString &nr) const;
    const WorkModel *modelOf(const StaffAccount &account) const
    {
        return model(account.workModelNr);
    }
    const HolidayCalendar &calendar() const { return _calendar; }
    /// Places the company holidays relative to the day the stand-in starts on.
    void placeCompanyHolidays(QDate today) { _calendar.placeCompanyDays(today); }

private:
    bool _readSettings(const QJsonObject &root, QString *error);
    bool _readAccount(const QJsonObject &json, bool employee, const QSet<QString> &employeeRights,
        QString *error);

    QString _name;
    QString _version;
    QTimeZone _zone;
    std::chrono::minutes _tokenLifetime{ 480 };
    int _loginTries = 3;
    QString _basicUser;
    QString _basicPasswordHash;
    QString _apiKeyHash;
    QList<StaffAccount> _accounts;
    QHash<QString, qsizetype> _byNr;
    QList<CompanyWorkplace> _workplaces;
    QList<WorkModel> _models;
    HolidayCalendar _calendar;
};
