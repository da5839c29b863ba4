#pragma once

class RpcDispatcher;

/// Methods about stamps: presence status, "Kommt", "Geht", "Pause", the running stamp, the
/// pairs, and the corrections (closing a forgotten pair, a whole past entry, the workplace).
class StampMethods
{
public:
    static void addTo(RpcDispatcher &dispatcher);
};
