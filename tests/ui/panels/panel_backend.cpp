/*
 * Builds, for panel tests, a demo company on a manual clock that is served over a local simulated
 * HTTP server, together with an API client and the panel services wired to that client. start
 * creates everything in dependency order: the company, then the server, the settings, the client,
 * and finally the services that take the client. The destructor tears all of this down in the
 * reverse order, disposing the client first. prepareApplication sets the process time zone and the
 * theme, and it needs a QApplication to exist already.
 */
#include "panel_backend.h"

#include "config/ordered_json_object.h"
#include "punch_test_support.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_theme.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QTimeZone>

// A fixed instant in the Berlin zone, so every run sees the same weekday and clock time.
QDateTime PanelBackend::wednesdayNoon()
{
    return QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

void PanelBackend::prepareApplication()
{
    // Server times are wall-clock times of the terminal's zone.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library re-read TZ after qputenv; without it, local-time conversions keep
    // the zone read at startup.
    tzset();
    // qApp is dereferenced here, so this must run after the QApplication is constructed.
    TerminalTheme::build(AppTheme::dark).applyTo(*qApp);
}

// Only the clock is set here; every other member stays empty until start fills it.
PanelBackend::PanelBackend(const QDateTime &now)
    : _clock(now)
{ }

std::unique_ptr<PanelBackend> PanelBackend::start(const QDateTime &now, QString *error)
{
    // The constructor is private, so make_unique cannot reach it and plain new is used instead.
    std::unique_ptr<PanelBackend> backend(new PanelBackend(now));
    // demoCompany reads the company against the manual clock and returns null with error filled on
    // failure.
    backend->_company = PunchTestSupport::demoCompany(backend->_clock.clock(), error);
    if (!backend->_company)
        return nullptr;
    backend->_server = std::make_unique<SimHttpServer>(backend->_company.get());
    // A port of 0 from listen is taken to mean that nothing was bound.
    if (backend->_server->listen() == 0) {
        *error = QStringLiteral("no free port");
        return nullptr;
    }
    // The raw pointer stays valid for the backend's lifetime because the object lives on the heap
    // and owns every service that captures it.
    PanelBackend *self = backend.get();
    self->_settings = TerminalSettings()
                          .withBaseUrl(self->_server->baseUrl())
                          .withServiceUser(QStringLiteral("terminal"))
                          .withServicePassword(PunchTestSupport::servicePassword())
                          .withTimezone(QStringLiteral("Europe/Berlin"));
    // Each call reads _settings through self, so the client and the corrections service see the
    // settings as they are at the moment of the call.
    const auto settings = [self] { return self->_settings; };
    self->_client = std::make_unique<QvApiClient>(settings);
    // The holiday cache is built before the notices, because DayNotices takes a reference to it.
    self->_holidays = std::make_unique<HolidayCache>(*self->_client);
    self->_corrections
        = std::make_unique<Corrections>(*self->_client, settings, self->_clock.clock());
    self->_notices = std::make_unique<DayNotices>(*self->_client, *self->_holidays);
    self->_employees = std::make_unique<EmployeeDirectory>(*self->_client);
    self->_workplaces = std::make_unique<WorkplaceService>(*self->_client);
    return backend;
}

PanelBackend::~PanelBackend()
{
    // _client is null when start gave up early. Dispose is followed by processEvents so that work
    // queued by the disposal runs while the services still exist.
    if (_client) {
        _client->dispose();
        QCoreApplication::processEvents();
    }
    // The explicit resets go in reverse creation order, so each service is destroyed before the
    // client it references, and the client before the server.
    _workplaces.reset();
    _employees.reset();
    _notices.reset();
    _corrections.reset();
    _holidays.reset();
    _client.reset();
    _server.reset();
}

QString PanelBackend::userOf(int staffNumber)
{
    const OrderedJsonObject params{ { QStringLiteral("persnr"), staffNumber } };
    // blockingWait runs the event loop until the RPC finishes; the user number is then read as a
    // string.
    return blockingWait(_client->rpc(QStringLiteral("GetUserByPersnr"), params)).toString();
}
