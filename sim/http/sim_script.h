#pragma once

#include "http/sim_exchange.h"

#include <chrono>
#include <functional>
#include <optional>

/// What a test wants to happen to the requests of one path or RPC method: replace the
/// answer, delay it, or drop the connection; for a limited number of requests or for good.
struct SimScript
{
    using Handler = std::function<SimResponse(const SimRequest &)>;

    std::optional<SimResponse> replace; // answer this instead of asking the backend
    Handler handler; // compute the answer (takes precedence over replace)
    std::chrono::milliseconds delay{ 0 };
    bool drop = false;
    int times = -1; // how many requests it applies to; -1 for all

    static SimScript answer(int status, const QByteArray &body);
    static SimScript answerWith(Handler handler);
    static SimScript delayed(std::chrono::milliseconds by);
    static SimScript dropped();

    /// The same script, for the next `count` requests only.
    SimScript only(int count) const;
    SimScript once() const { return only(1); }
};
