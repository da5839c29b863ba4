#pragma once

#include "company/vacation_request.h"

#include <QList>

class AbsenceBook;
class Company;
struct StaffAccount;

/// Vacation requests with their approval stages, and the vacation account they draw on.
/// An approved request books its days as absences "Urlaub".
class VacationBook
{
public:
    VacationBook(const Company &company, AbsenceBook &absences);

    const QList<VacationRequest> &requests() const { return _requests; }
    const VacationRequest *request(const QString &nr) const;
    void add(VacationRequest request);
    /// Replaces every request with saved ones; their days are already in the absence book.
    void restore(QList<VacationRequest> requests) { _requests = std::move(requests); }

    /// Working days of the employee's model in [begin, end]; half holidays count half.
    double daysNeeded(const StaffAccount &account, QDate begin, QDate end, bool halfDayBegin) const;
    /// Entitlement of the year minus the vacation days booked in it.
    double daysLeft(const StaffAccount &account, int year) const;
    bool accountExists(const StaffAccount &account, int year, QDate today) const;

    void submit(const QString &nr, const QDateTime &now);
    void approve(const QString &nr, const QDateTime &at);
    void reject(const QString &nr, const QDateTime &at, const QString &comment);
    void askBack(const QString &nr, const QString &comment);
    void cancel(const QString &nr);
    void retractApproval(const QString &nr);
    void setState(const QString &nr, int state, const QDateTime &now);
    /// The owner of a request; refuses an unknown number.
    QString ownerOf(const QString &nr) const;

private:
    VacationRequest &_find(const QString &nr);
    void _move(VacationRequest &request, int state, std::initializer_list<int> from);
    void _book(const VacationRequest &request);
    /// Vacation days one day costs: 1, 0.5 for a half day or a half holiday, 0 when free.
    double _cost(const StaffAccount &account, QDate day, bool halfDay) const;

    const Company &_company;
    AbsenceBook &_absences;
    QList<VacationRequest> _requests;
};
