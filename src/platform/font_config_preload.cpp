#include "platform/font_config_preload.h"

#include <fontconfig/fontconfig.h>
#include <thread>

// The configuration that FcInit loads is the process-wide one that Qt's font database uses;
// should Qt ask for it while the load still runs, fontconfig loads it a second time and
// keeps one.
void FontConfigPreload::start()
{
    // A static: its destructor, which joins, runs at the end of main and in exit() alike.
    static const std::jthread loader([] { FcInit(); });
}
