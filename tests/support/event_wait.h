#pragma once

#include <functional>

/// Runs the event loop until `done` holds, checking it after every batch of events. Unlike
/// a test wait, which sleeps 10 ms between its passes, it sleeps only until the next event,
/// so that a figure does not carry the wait and an answer is taken as soon as it is there.
/// False when `timeoutMs` ran out.
bool waitForEvents(const std::function<bool()> &done, int timeoutMs = 10000);
