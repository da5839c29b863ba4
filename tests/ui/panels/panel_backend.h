#pragma once

#include "api/qv_api_client.h"
#include "company/company_backend.h"
#include "config/terminal_settings.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "services/corrections.h"
#include "services/day_notices.h"
#include "services/employee_directory.h"
#include "services/holiday_cache.h"
#include "services/loading_monitor.h"
#include "services/workplace_service.h"

#include <QDateTime>
#include <QString>

#include <memory>

/// The services the employee's panels load through, against the stand-in with the demo
/// company on a clock that stands still: real HTTP on 127.0.0.1.
class PanelBackend
{
public:
    /// A Wednesday noon in Berlin, as the page tests use.
    static QDateTime wednesdayNoon();

    /// The company's zone for server times and the dark theme, once per test process.
    static void prepareApplication();

    /// Null, with `error` set, when the company cannot be read or no port is free.
    static std::unique_ptr<PanelBackend> start(const QDateTime &now, QString *error);
    ~PanelBackend();
    PanelBackend(const PanelBackend &) = delete;
    PanelBackend &operator=(const PanelBackend &) = delete;

    /// The user number of a staff number of the demo company.
    QString userOf(int staffNumber);

    ManualClock &clock() { return _clock; }
    SimHttpServer &server() { return *_server; }
    QvApiClient &client() { return *_client; }
    TerminalSettings settings() const { return _settings; }
    Corrections &corrections() { return *_corrections; }
    DayNotices &dayNotices() { return *_notices; }
    EmployeeDirectory &employees() { return *_employees; }
    WorkplaceService &workplaces() { return *_workplaces; }
    LoadingMonitor &loading() { return _loading; }

private:
    explicit PanelBackend(const QDateTime &now);

    ManualClock _clock;
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<QvApiClient> _client;
    std::unique_ptr<HolidayCache> _holidays;
    std::unique_ptr<Corrections> _corrections;
    std::unique_ptr<DayNotices> _notices;
    std::unique_ptr<EmployeeDirectory> _employees;
    std::unique_ptr<WorkplaceService> _workplaces;
    LoadingMonitor _loading;
};
