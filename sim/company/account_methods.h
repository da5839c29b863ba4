#pragma once

class RpcDispatcher;

/// Methods about the time account: recalculating a day, month requests and their
/// confirmation, and the overtime not yet accounted.
class AccountMethods
{
public:
    static void addTo(RpcDispatcher &dispatcher);
};
