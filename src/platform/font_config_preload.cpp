#include "platform/font_config_preload.h"

#include <fontconfig/fontconfig.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace {

/// A static: its destructor, which joins, runs at the end of main and in exit() alike.
std::jthread &loader()
{
    static std::jthread thread;
    return thread;
}

/// A new thread waits on the processor of the thread that made it until the scheduler moves
/// it, which takes milliseconds while the maker keeps busy, as the start-up does: the loader
/// is kept off the maker's processor where the process may use another one.
void keepOffCallersProcessor(std::jthread &thread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int current = sched_getcpu();
    if (current < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    CPU_CLR(current, &allowed);
    if (CPU_COUNT(&allowed) > 0)
        pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

} // namespace

// The configuration that FcInit loads is the process-wide one that Qt's font database uses.
void FontConfigPreload::start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        loader() = std::jthread([] { FcInit(); });
        keepOffCallersProcessor(loader());
    });
}

void FontConfigPreload::wait()
{
    if (loader().joinable())
        loader().join();
}
