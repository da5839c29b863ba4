#pragma once

class RpcDispatcher;

/// Methods about the calendar of an employee: employment, working days of the work model,
/// and public holidays.
class CalendarMethods
{
public:
    static void addTo(RpcDispatcher &dispatcher);
};
