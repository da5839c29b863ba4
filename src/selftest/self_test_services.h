#pragma once

#include "config/terminal_settings.h"
#include "util/clock.h"

#include <chrono>
#include <functional>

class AccountRights;
class Corrections;
class EmployeeDirectory;
class PunchService;
class QvApiClient;
class TerminalServices;
class TimeAccount;
class WorkplaceService;

/// The terminal's services that the self-test reads through, and the settings and clock of
/// the run. All of them outlive the run.
struct SelfTestServices
{
    /// What the self-test reads through on a terminal screen: the screen's services and the
    /// saved settings record at the moment of each read (not a settings page's draft).
    static SelfTestServices of(TerminalServices &services);

    QvApiClient &client;
    PunchService &punch;
    TimeAccount &timeAccount;
    Corrections &corrections;
    EmployeeDirectory &employees;
    WorkplaceService &workplaces;
    AccountRights &rights;
    std::function<TerminalSettings()> settings;
    Clock clock;
    /// Limits of the connection test's requests.
    std::chrono::milliseconds requestTimeout{ 15000 };
};
