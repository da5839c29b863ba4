#pragma once

#include "api/employee.h"
#include "company/company_backend.h"
#include "config/settings_controller.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "services/terminal_services.h"
#include "test_profile.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <memory>

/// The terminal's services against the stand-in with the demo company on a clock that
/// stands still, a shown window for the panels to open over, and employee 4711 identified.
class PanelTestHost
{
public:
    /// Null, with `error` set, when the company cannot be read, no port is free or the
    /// employee cannot be identified.
    static std::unique_ptr<PanelTestHost> start(const QDateTime &now, QString *error);
    ~PanelTestHost();

    TerminalServices &services() { return *_services; }
    SimHttpServer &server() { return *_server; }
    ManualClock &clock() { return _clock; }
    QWidget *window() { return _window.get(); }
    const Employee &employee() const { return *_employee; }

    /// The panel frame open over the window, or null.
    QWidget *frame() const;
    /// A widget of the open frame by object name.
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        QWidget *open = frame();
        return open ? open->findChild<T *>(name) : nullptr;
    }

private:
    explicit PanelTestHost(const QDateTime &now);

    TestProfile _profile;
    ManualClock _clock;
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    std::unique_ptr<SettingsController> _settings;
    std::unique_ptr<TerminalServices> _services;
    std::unique_ptr<QWidget> _window;
    std::optional<Employee> _employee;
};
