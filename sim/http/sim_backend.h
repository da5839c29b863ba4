#pragma once

#include "http/sim_exchange.h"

/// What stands behind the HTTP layer of the stand-in server: the demo company, or nothing
/// at all for tests that script every answer themselves.
class SimBackend
{
public:
    virtual ~SimBackend() = default;
    virtual SimResponse handle(const SimRequest &request) = 0;
};
