#pragma once

#include <cstdio>
#include <cstdlib>

/// Ends the run as a crash when a property of the input's result does not hold, naming it,
/// so that libFuzzer keeps the input.
inline void fuzzRequire(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::abort();
}
