#pragma once

#include <functional>

/// Runs the event loop until `done` holds, checking it after every batch of events. Unlike
/// a test wait, which sleeps 10 ms between its passes, it sleeps only until the next event,
/// so a figure does not carry the waiting of the bench. False when `timeoutMs` ran out.
bool waitForEvents(const std::function<bool()> &done, int timeoutMs = 10000);
