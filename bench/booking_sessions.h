#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class DemoTerminal;
class SimServerProcess;

/// Identify-and-book sessions on the terminal screen against the stand-in in its own process,
/// taking the demo company's employees in turn as an entrance sees them, so that no one's history
/// grows much faster than the others'. After each session both clocks move on by just over a
/// minute, so that no booking is refused as too close to the last one. From ten in the
/// evening only those still present come by, to leave; once everyone is gone, the clocks move
/// on to five in the morning of the next day.
class BookingSessions
{
public:
    /// Both must outlive this; their clocks should start early in a day.
    BookingSessions(SimServerProcess &sim, DemoTerminal &terminal);

    /// Identifies the next employee, books "Kommt" or "Geht" and returns to the number entry;
    /// the reason when a step failed.
    std::optional<QString> runOne();

private:
    std::optional<int> _nextStaffNumber();
    bool _setClocks(const QDateTime &next);

    SimServerProcess &_sim;
    DemoTerminal &_terminal;
    const QList<int> _staffNumbers;
    qsizetype _turn = 0;
    // Those seen present after their last booking; unknown until each has booked once.
    QSet<int> _present;
};
