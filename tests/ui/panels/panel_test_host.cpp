/*
 * Sets up a panel test: a demo company on the manual clock behind a local simulated HTTP server,
 * settings held in memory, the full terminal services on that same clock, employee 4711 identified
 * through the punch service, and a shown window. start stops at the first step that fails and
 * returns null with the reason in error, and the partly built host is destroyed with it. Recorded
 * server requests are cleared last, so tests see only the traffic their own panels cause.
 */
#include "panel_test_host.h"

#include "api/qv_exception.h"
#include "config/memory_secure_store.h"
#include "config/settings_store.h"
#include "punch_test_support.h"
#include "services/punch_service.h"
#include "util/blocking_wait.h"

#include <QTest>

using namespace std::chrono_literals;

PanelTestHost::PanelTestHost(const QDateTime &now)
    : _clock(now)
{ }

PanelTestHost::~PanelTestHost()
{
    // The window goes before the services, so panels opened over it are destroyed while the
    // services they use still exist.
    _window.reset();
    _services.reset();
}

std::unique_ptr<PanelTestHost> PanelTestHost::start(const QDateTime &now, QString *error)
{
    std::unique_ptr<PanelTestHost> host(new PanelTestHost(now));
    host->_company = PunchTestSupport::demoCompany(host->_clock.clock(), error);
    if (!host->_company)
        return nullptr;
    host->_server = std::make_unique<SimHttpServer>(host->_company.get());
    if (host->_server->listen() == 0) {
        *error = QStringLiteral("Kein freier Port auf 127.0.0.1");
        return nullptr;
    }
    const TerminalSettings settings = TerminalSettings()
                                          .withBaseUrl(host->_server->baseUrl())
                                          .withServiceUser(QStringLiteral("terminal"))
                                          .withServicePassword(PunchTestSupport::servicePassword())
                                          .withTimezone(QStringLiteral("Europe/Berlin"));
    host->_settings = std::make_unique<SettingsController>(
        SettingsStore(std::make_shared<MemorySecureStore>()), settings);
    TerminalServices::Options options;
    // Giving the services the manual clock keeps every time they compute fixed at now.
    options.clock = host->_clock.clock();
    options.requestTimeout = 5s;
    host->_services = std::make_unique<TerminalServices>(*host->_settings, options);
    try {
        // Identification runs synchronously through the real punch service; a QvException thrown
        // here becomes the error text.
        host->_employee = blockingWait(host->_services->punch().identifyByStaffNumber(4711));
    } catch (const QvException &failure) {
        *error = failure.text();
        return nullptr;
    }
    host->_window = std::make_unique<QWidget>();
    host->_window->resize(1280, 860);
    host->_window->show();
    // Waiting for exposure ensures that panels later open over a mapped window.
    if (!QTest::qWaitForWindowExposed(host->_window.get())) {
        *error = QStringLiteral("Das Fenster erscheint nicht");
        return nullptr;
    }
    // Drops the requests made by identification, so that request assertions in tests start from
    // zero.
    host->_server->clearRequests();
    return host;
}

QWidget *PanelTestHost::frame() const
{
    // findChild searches all descendants and returns the first match, or null when no frame is
    // open.
    return _window->findChild<QWidget *>(QStringLiteral("terminalPanelFrame"));
}
