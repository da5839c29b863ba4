/*
 * Builds one QvApiClient and the services the self-test uses on top of it. The members are
 * initialised in declaration order, so each is built after what it is given: the client before the
 * services, and the holiday cache before the time account. Destruction runs in reverse, so the
 * services go before the client. services() hands out references that stay valid only while the
 * rig lives.
 */
#include "self_test_rig.h"

#include "services/account_rights.h"
#include "services/corrections.h"
#include "services/employee_directory.h"
#include "services/holiday_cache.h"
#include "services/punch_service.h"
#include "services/time_account.h"
#include "services/workplace_service.h"

#include <QCoreApplication>

SelfTestRig::SelfTestRig(
    std::function<TerminalSettings()> settings, Clock clock, QvApiClientOptions options)
    : _settings(std::move(settings))
    , _clock(std::move(clock))
    , _client(std::make_unique<QvApiClient>(_settings, options))
    , _punch(std::make_unique<PunchService>(*_client, _settings, _clock))
    , _holidays(std::make_unique<HolidayCache>(*_client))
    , _account(std::make_unique<TimeAccount>(*_client, *_holidays))
    , _corrections(std::make_unique<Corrections>(*_client, _settings, _clock))
    , _employees(std::make_unique<EmployeeDirectory>(*_client))
    , _workplaces(std::make_unique<WorkplaceService>(*_client))
    , _rights(std::make_unique<AccountRights>(*_client))
{ }

SelfTestRig::~SelfTestRig() = default;

SelfTestServices SelfTestRig::services(std::chrono::milliseconds requestTimeout)
{
    return { *_client, *_punch, *_account, *_corrections, *_employees, *_workplaces, *_rights,
        _settings, _clock, requestTimeout };
}

void SelfTestRig::dispose()
{
    _client->dispose();
    // Gives events queued by the dispose one pass of the event loop.
    QCoreApplication::processEvents();
}
