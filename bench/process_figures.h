#pragma once

/// What this process holds right now, from /proc/self (Linux).
struct ProcessFigures
{
    /// Resident memory (VmRSS) in KiB.
    double residentKiB = 0;
    /// Open file descriptors.
    int descriptors = 0;
    int threads = 0;

    static ProcessFigures now();
};
