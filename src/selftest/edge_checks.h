#pragma once

#include "selftest/check_outcome.h"
#include "selftest/self_test_step.h"

#include <QCoroTask>
#include <QDate>
#include <QList>

class SelfTestContext;

/// The group "Grenzbereiche": how the server behaves at the edges (odd staff numbers, the
/// service account, broken record numbers, far and odd dates, zones, the token's lifetime,
/// parallel requests, umlauts, paging and the load of a year).
class EdgeChecks
{
public:
    explicit EdgeChecks(SelfTestContext &context);

    QList<SelfTestStep> steps();

    /// The last Sunday of that month of the year.
    static QDate lastSunday(int year, int month);
    static bool isLeapYear(int year);

private:
    QCoro::Task<CheckOutcome> _unknownStaffNumber();
    QCoro::Task<CheckOutcome> _serviceAccount();
    QCoro::Task<CheckOutcome> _emptyUserNr();
    QCoro::Task<CheckOutcome> _farPast();
    QCoro::Task<CheckOutcome> _turnOfYear();
    QCoro::Task<CheckOutcome> _autumnChange();
    QCoro::Task<CheckOutcome> _timeZone();
    QCoro::Task<CheckOutcome> _tokenLifetime();
    QCoro::Task<CheckOutcome> _springChange();
    QCoro::Task<CheckOutcome> _leapDay();
    QCoro::Task<CheckOutcome> _impossibleDate();
    QCoro::Task<CheckOutcome> _oversizedStaffNumber();
    QCoro::Task<CheckOutcome> _negativeStaffNumber();
    QCoro::Task<CheckOutcome> _farFuture();
    QCoro::Task<CheckOutcome> _parallel();
    QCoro::Task<CheckOutcome> _umlauts();
    QCoro::Task<CheckOutcome> _pageSize();
    QCoro::Task<CheckOutcome> _wholeYear();
    QCoro::Task<CheckOutcome> _invalidGuid();

    QCoro::Task<CheckOutcome> _refusedStaffNumber(qint64 staffNumber, QString refusalHint);
    QCoro::Task<QString> _workdayKind(QDate day);

    SelfTestContext &_context;
};
