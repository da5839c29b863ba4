/*
 * Each with-method copies the whole result, changes one field, or two for withFailure, and returns
 * the copy without touching the original. ConnectionTest can therefore branch from one shared
 * stage, such as its pinged result, into several outcomes.
 */
#include "api/connection_test_result.h"

ConnectionTestResult ConnectionTestResult::withReachable(bool value) const
{
    ConnectionTestResult copy = *this;
    copy._reachable = value;
    return copy;
}

ConnectionTestResult ConnectionTestResult::withLoginOk(bool value) const
{
    ConnectionTestResult copy = *this;
    copy._loginOk = value;
    return copy;
}

ConnectionTestResult ConnectionTestResult::withVersion(std::optional<QString> value) const
{
    ConnectionTestResult copy = *this;
    copy._version = std::move(value);
    return copy;
}

ConnectionTestResult ConnectionTestResult::withServerTime(std::optional<QString> value) const
{
    ConnectionTestResult copy = *this;
    copy._serverTime = std::move(value);
    return copy;
}

ConnectionTestResult ConnectionTestResult::withClockOffset(std::optional<Duration> value) const
{
    ConnectionTestResult copy = *this;
    copy._clockOffset = std::move(value);
    return copy;
}

ConnectionTestResult ConnectionTestResult::withUserName(std::optional<QString> value) const
{
    ConnectionTestResult copy = *this;
    copy._userName = std::move(value);
    return copy;
}

ConnectionTestResult ConnectionTestResult::withIsAdmin(bool value) const
{
    ConnectionTestResult copy = *this;
    copy._isAdmin = value;
    return copy;
}

ConnectionTestResult ConnectionTestResult::withRights(std::optional<RightsReport> value) const
{
    ConnectionTestResult copy = *this;
    copy._rights = std::move(value);
    return copy;
}

ConnectionTestResult ConnectionTestResult::withFailure(
    ConnectionFailure failure, QString message) const
{
    ConnectionTestResult copy = *this;
    // withFailure is the only place that sets the failure and the message. Both are therefore
    // either set together or both none.
    copy._failure = failure;
    copy._message = std::move(message);
    return copy;
}

ConnectionTestResult ConnectionTestResult::withPingDuration(std::optional<Duration> value) const
{
    ConnectionTestResult copy = *this;
    copy._pingDuration = std::move(value);
    return copy;
}

ConnectionTestResult ConnectionTestResult::withSlowHostHint(std::optional<QString> value) const
{
    ConnectionTestResult copy = *this;
    copy._slowHostHint = std::move(value);
    return copy;
}
