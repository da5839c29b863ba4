#pragma once

/// Loads the system's font configuration on a thread of its own. Parsing its files is the
/// largest part of the first text a process draws; started first thing in main, the load runs
/// while the application object, the settings and the window are made, and the window's
/// first text finds it done.
class FontConfigPreload
{
public:
    /// Starts the load once. The thread is joined when the process ends, also through exit()
    /// (as after --help), so that it never runs while the process is torn down.
    static void start();
};
