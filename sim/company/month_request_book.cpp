/*
 * Keeps month requests in a hash under a key built from user, year and month, so put() replaces
 * any earlier request for the same month. confirm() checks that the month is over and not already
 * confirmed, then writes the request back.
 */
#include "company/month_request_book.h"

#include "company/company_ids.h"
#include "company/refusal.h"

#include <QDate>

const MonthRequest *MonthRequestBook::of(const QString &userNr, int year, int month) const
{
    // The returned pointer points into the hash, so a later put() may invalidate it.
    const auto found = _requests.constFind(_key(userNr, year, month));
    return found == _requests.constEnd() ? nullptr : &*found;
}

void MonthRequestBook::put(const MonthRequest &request)
{
    _requests.insert(_key(request.userNr, request.year, request.month), request);
}

void MonthRequestBook::confirm(const QString &userNr, int year, int month, const QDateTime &now)
{
    // The first of the following month must not lie after today. For month 3, confirming is
    // refused throughout month 3 and allowed from the first of month 4.
    if (QDate(year, month, 1).addMonths(1) > now.date())
        throw Refusal{ QStringLiteral("Der Monat %1/%2 ist noch nicht abgeschlossen.")
                           .arg(month, 2, 10, QLatin1Char('0'))
                           .arg(year) };
    MonthRequest request;
    if (const MonthRequest *existing = of(userNr, year, month)) {
        // Only a request in state none or rejected may be confirmed again. It keeps its number and
        // earlier timestamps, and the rejection is cleared below.
        if (existing->state != MonthRequest::none && existing->state != MonthRequest::rejected)
            throw Refusal{ QStringLiteral("Der Monat %1/%2 ist bereits bestätigt.")
                               .arg(month, 2, 10, QLatin1Char('0'))
                               .arg(year) };
        request = *existing;
    } else {
        request.nr = CompanyIds::fresh();
        request.userNr = userNr;
        request.year = year;
        request.month = month;
    }
    request.state = MonthRequest::confirmed;
    request.confirmedAt = now;
    request.rejectedAt = {};
    request.rejectionComment.clear();
    put(request);
}

QString MonthRequestBook::_key(const QString &userNr, int year, int month)
{
    return QStringLiteral("%1|%2-%3").arg(CompanyIds::key(userNr)).arg(year).arg(month);
}
