#include "platform/font_config_preload.h"

#include <fontconfig/fontconfig.h>

// The configuration that FcInit loads is the process-wide one that Qt's font database uses;
// should Qt ask for it while the load still runs, fontconfig loads it a second time and
// keeps one.
FontConfigPreload::FontConfigPreload()
    : _loader([] { FcInit(); })
{ }

FontConfigPreload::~FontConfigPreload() = default;
