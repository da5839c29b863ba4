#pragma once

#include <chrono>
#include <optional>

/// What is already booked on a day, as times of day.
struct BookedSpan
{
    std::chrono::minutes from;
    /// None while the pair is open.
    std::optional<std::chrono::minutes> till;
};
