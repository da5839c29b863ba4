#pragma once

#include "api/qv_api_client.h"
#include "selftest/self_test_services.h"
#include "util/clock.h"

#include <functional>
#include <memory>

class AccountRights;
class Corrections;
class EmployeeDirectory;
class HolidayCache;
class PunchService;
class TimeAccount;
class WorkplaceService;

/// The services the API self-test reads through, made on one server client as the terminal
/// makes them, for tests and benchmarks.
class SelfTestRig
{
public:
    SelfTestRig(
        std::function<TerminalSettings()> settings, Clock clock, QvApiClientOptions options = {});
    ~SelfTestRig();

    QvApiClient &client() { return *_client; }
    SelfTestServices services(std::chrono::milliseconds requestTimeout = std::chrono::seconds(15));
    /// Ends the client's exchanges; the rig is not used afterwards.
    void dispose();

private:
    std::function<TerminalSettings()> _settings;
    Clock _clock;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<PunchService> _punch;
    std::unique_ptr<HolidayCache> _holidays;
    std::unique_ptr<TimeAccount> _account;
    std::unique_ptr<Corrections> _corrections;
    std::unique_ptr<EmployeeDirectory> _employees;
    std::unique_ptr<WorkplaceService> _workplaces;
    std::unique_ptr<AccountRights> _rights;
};
