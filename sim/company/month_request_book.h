#pragma once

#include "company/month_request.h"

#include <QHash>
#include <QList>

/// The month requests of all employees, one per employee and month.
class MonthRequestBook
{
public:
    const MonthRequest *of(const QString &userNr, int year, int month) const;
    void put(const MonthRequest &request);
    /// Every request, in no particular order.
    QList<MonthRequest> all() const { return _requests.values(); }
    /// The employee confirms a finished month; refuses a month already confirmed.
    void confirm(const QString &userNr, int year, int month, const QDateTime &now);

private:
    static QString _key(const QString &userNr, int year, int month);

    QHash<QString, MonthRequest> _requests;
};
