#pragma once

/// Loads the system's font configuration on a thread of its own. Parsing its files is the
/// largest part of the first text a process draws; started first thing in main, the load runs
/// while the application object, the settings and the services are made.
class FontConfigPreload
{
public:
    /// Starts the load once. The thread is joined when the process ends, also through exit()
    /// (as after --help), so that it never runs while the process is torn down.
    static void start();
    /// Waits until the load that start() began has ended; at once when it has or none began.
    /// Called before the first text is measured: asked while the load still runs, fontconfig
    /// would load the whole configuration a second time on the caller's thread.
    static void wait();
};
