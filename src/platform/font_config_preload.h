#pragma once

#include <thread>

/// Loads the system's font configuration on a thread of its own. Parsing its files is the
/// largest part of the first text a process draws; made first thing in main, the load runs
/// while the application object, the settings and the window are made, and the window's
/// first text finds it done.
class FontConfigPreload
{
public:
    FontConfigPreload();
    /// Waits for the load to end.
    ~FontConfigPreload();

    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;

private:
    std::jthread _loader;
};
