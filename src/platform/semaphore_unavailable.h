#pragma once

#include <stdexcept>

/// Windows only: neither name of the terminal's semaphore could be created.
class SemaphoreUnavailable : public std::runtime_error
{
public:
    SemaphoreUnavailable()
        : std::runtime_error("Keine Semaphore anlegbar")
    { }
};
