#pragma once

#include <optional>

/// Windows only: proof that this process holds the count of the terminal's named semaphore.
/// The handle stays open while the proof lives; Windows closes it when the process ends.
class WindowsSemaphore
{
public:
    /// Tries "Global\QVDazevodiroTerminal", then "Local\QVDazevodiroTerminal". None when
    /// another process holds the count; throws SemaphoreUnavailable when neither name can be
    /// created.
    static std::optional<WindowsSemaphore> claim();

    WindowsSemaphore(WindowsSemaphore &&other) noexcept;
    WindowsSemaphore &operator=(WindowsSemaphore &&other) noexcept;
    WindowsSemaphore(const WindowsSemaphore &) = delete;
    WindowsSemaphore &operator=(const WindowsSemaphore &) = delete;
    ~WindowsSemaphore();

private:
    explicit WindowsSemaphore(void *handle);
    void _close();

    void *_handle = nullptr;
};
