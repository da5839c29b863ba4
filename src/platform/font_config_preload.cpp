#include "platform/font_config_preload.h"

#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>

namespace {

/// A static: its destructor, which joins, runs at the end of main and in exit() alike.
std::jthread &loader()
{
    static std::jthread thread;
    return thread;
}

} // namespace

// The configuration that FcInit loads is the process-wide one that Qt's font database uses.
void FontConfigPreload::start()
{
    static std::once_flag once;
    std::call_once(once, [] { loader() = std::jthread([] { FcInit(); }); });
}

void FontConfigPreload::wait()
{
    if (loader().joinable())
        loader().join();
}
