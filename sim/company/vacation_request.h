/*
 * Plain data for one vacation request, with no behaviour of its own. state is held as an int,
 * starting at requested, so any integer can be stored in it.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

/// An employee's request for leave and its approval stage.
struct VacationRequest
{
    enum State {
        requested = 0,
        approved = 1,
        rejected = 2,
        feedback = 3,
        cancelled = 4,
        checked = 5
    };

    QString nr;
    QString userNr;
    QDate begin;
    QDate end;
    bool halfDayBegin = false;
    double daysNeeded = 0;
    int state = requested;
    QString comment;
    QString rejectedComment;
    QDateTime requestedAt;
    QDateTime approvedAt;
    QDateTime rejectedAt;
};
