#pragma once

#include <QDate>

#include <chrono>
#include <optional>

/// A past working time to be checked and booked; the times are times of day on `day`.
struct PastEntry
{
    QDate day;
    std::chrono::minutes start;
    std::chrono::minutes end;
    std::optional<std::chrono::minutes> breakStart;
    std::optional<std::chrono::minutes> breakEnd;
};
