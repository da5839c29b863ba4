#pragma once

#include <QString>

#include <optional>

class DemoTerminal;
class SimProcess;

/// Identify-and-book sessions of staff number 4711 on the terminal screen against the
/// stand-in in its own process. After each session both clocks move on by just over a
/// minute, so that no booking is refused as too close to the last one; late in the evening,
/// with the employee gone, they move on to five in the morning of the next day.
class BookingSessions
{
public:
    /// Both must outlive this; their clocks should start early in a day.
    BookingSessions(SimProcess &sim, DemoTerminal &terminal);

    /// Identifies, books "Kommt" or "Geht" and returns to the number entry; the reason when
    /// a step failed.
    std::optional<QString> runOne();

private:
    bool _advanceClocks(bool gone);

    SimProcess &_sim;
    DemoTerminal &_terminal;
};
