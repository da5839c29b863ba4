/*
 * Gathers a terminal's services, clock and connection-test timeout into the bundle a self-test run
 * reads through.
 */
#include "selftest/self_test_services.h"

#include "services/terminal_services.h"

SelfTestServices SelfTestServices::of(TerminalServices &services)
{
    // The settings lambda captures only a pointer, so each call reads the settings at that moment
    // rather than a copy taken here.
    return { services.api(), services.punch(), services.timeAccount(), services.corrections(),
        services.employees(), services.workplaces(), services.rights(),
        [current = &services] { return current->settings(); }, services.clock(),
        services.connectionTestOptions().requestTimeout };
}
