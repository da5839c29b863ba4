/*
 * One employee's month request, found by user, year and month, with a timestamp for each state and
 * a rejection comment.
 */
#pragma once

#include <QDateTime>
#include <QString>

/// The confirmation and approval of one employee's month.
struct MonthRequest
{
    enum State { none = 0, confirmed = 1, approved = 2, accounted = 3, rejected = 4 };

    QString nr;
    QString userNr;
    int year = 0;
    int month = 0;
    int state = none;
    QDateTime confirmedAt;
    QDateTime approvedAt;
    QDateTime accountedAt;
    QDateTime rejectedAt;
    QString rejectionComment;
};
