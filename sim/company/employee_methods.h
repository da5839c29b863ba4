#pragma once

class RpcDispatcher;

/// Methods about employees: lookup by staff number, names, the employee list, photos and
/// the presence board.
class EmployeeMethods
{
public:
    static void addTo(RpcDispatcher &dispatcher);
};
