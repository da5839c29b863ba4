#include "platform/windows_semaphore.h"

#include "platform/semaphore_unavailable.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <utility>
#include <windows.h>

namespace {

// The global name admits one terminal per machine; where the session may not create
// global objects, the local one still admits one per session.
const wchar_t *const kNames[] = {
    L"Global\\QVDazevodiroTerminal",
    L"Local\\QVDazevodiroTerminal",
};

} // namespace

std::optional<WindowsSemaphore> WindowsSemaphore::claim()
{
    for (const wchar_t *name : kNames) {
        HANDLE handle = CreateSemaphoreW(nullptr, 1, 1, name);
        if (handle == nullptr)
            continue;
        if (WaitForSingleObject(handle, 0) == WAIT_OBJECT_0)
            return WindowsSemaphore(handle);
        CloseHandle(handle);
        return std::nullopt;
    }
    throw SemaphoreUnavailable();
}

WindowsSemaphore::WindowsSemaphore(void *handle)
    : _handle(handle)
{ }

WindowsSemaphore::WindowsSemaphore(WindowsSemaphore &&other) noexcept
    : _handle(std::exchange(other._handle, nullptr))
{ }

WindowsSemaphore &WindowsSemaphore::operator=(WindowsSemaphore &&other) noexcept
{
    if (this != &other) {
        _close();
        _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
}

WindowsSemaphore::~WindowsSemaphore()
{
    _close();
}

void WindowsSemaphore::_close()
{
    if (_handle == nullptr)
        return;
    // Give the count back before closing, so that a process that opened the semaphore in
    // the meantime does not keep it taken.
    ReleaseSemaphore(static_cast<HANDLE>(_handle), 1, nullptr);
    CloseHandle(static_cast<HANDLE>(_handle));
    _handle = nullptr;
}
