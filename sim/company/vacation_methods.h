#pragma once

class RpcDispatcher;

/// Methods about vacation: the account, the days a period costs, and the approval stages of
/// a request.
class VacationMethods
{
public:
    static void addTo(RpcDispatcher &dispatcher);
};
