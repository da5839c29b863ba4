#pragma once

#include "company/company_backend.h"
#include "config/secure_store.h"
#include "config/settings_controller.h"
#include "config/terminal_settings.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "services/terminal_services.h"
#include "test_profile.h"
#include "ui/activity_monitor.h"
#include "ui/terminal_page.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <memory>

/// The real terminal screen against the stand-in server with the demo company, in a fresh
/// profile, on a clock that stands still until it is moved. Secrets live in memory only.
/// The screen is driven as a person would: keys and taps on widgets found by object name.
/// Its services are made here, as the start-up makes them, and handed to the screen.
class DemoTerminal
{
public:
    /// A Wednesday noon in Berlin on which staff number 4711 has not come in yet.
    static QDateTime wednesdayNoon();

    /// The stand-in listening on 127.0.0.1 with the demo company at `now`; null, with
    /// `error` set, when the company cannot be read or no port is free.
    static std::unique_ptr<DemoTerminal> start(const QDateTime &now, QString *error);
    /// The screen against a stand-in that runs elsewhere at `baseUrl` and knows the demo
    /// service account; server() is not available then.
    static std::unique_ptr<DemoTerminal> attach(const QString &baseUrl, const QDateTime &now);
    ~DemoTerminal();
    DemoTerminal(const DemoTerminal &) = delete;
    DemoTerminal &operator=(const DemoTerminal &) = delete;

    /// Settings that reach the stand-in with the demo service account.
    TerminalSettings baseSettings() const;

    /// Shows a new screen with these settings at `size` and waits until it is exposed;
    /// false when the window never appeared.
    bool open(TerminalSettings settings, QSize size = QSize(1280, 860));
    /// As open(), with the settings stored and loaded as the start-up loads them: the
    /// screen appears before settings().loadSecrets() has added the secrets.
    bool openWithSecretsPending(TerminalSettings settings, QSize size = QSize(1280, 860));
    /// As open(), with the settings saved to the profile and `secrets` and read back from
    /// there, as the start-up reads them.
    bool openStored(TerminalSettings settings, std::shared_ptr<SecureStore> secrets,
        QSize size = QSize(1280, 860));
    /// The settings page behind the administrator menu for the screens opened from now on;
    /// none (the default) leaves "Einstellungen" out, as in the terminal.
    void setSettingsPage(AdminFlow::SettingsPage page) { _settingsPage = std::move(page); }
    /// The check of the server interface after start for the screens opened from now on;
    /// none (the default) runs no check.
    void setStartupCheck(AdminFlow::StartupCheck check) { _startupCheck = std::move(check); }

    ManualClock &clock() { return _clock; }
    SimHttpServer &server() { return *_server; }
    TerminalPage &page() { return *_page; }
    TerminalPageState &state() { return _page->state(); }
    TerminalServices &services() { return *_services; }
    SettingsController &settings() { return *_settings; }
    /// How often "Terminal beenden" ended the application.
    int exitRequests() const { return _exitRequests; }
    QWidget *child(const char *name) const;

    void typeAndEnter(const QString &digits);
    /// Runs the event loop until the employee view shows `staffNumber`.
    bool waitForEmployee(int staffNumber, int timeoutMs = 10000);
    /// Clicks the enabled action button of that name; false when there is none.
    bool tap(const char *button);
    /// Runs the event loop until a feedback is shown and no action runs; false on timeout.
    bool waitForFeedback(int timeoutMs = 10000);
    /// Ends the session with Escape and waits for the number entry.
    bool returnToNumberEntry(int timeoutMs = 10000);
    /// Closes the screen; its services stop with it and are gone.
    void close();

private:
    explicit DemoTerminal(const QDateTime &now);
    bool _show(std::unique_ptr<SettingsController> settings, QSize size);

    TestProfile _profile;
    ManualClock _clock;
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    QString _baseUrl;
    std::unique_ptr<SettingsController> _settings;
    std::unique_ptr<ActivityMonitor> _activity;
    std::unique_ptr<TerminalServices> _services;
    std::unique_ptr<TerminalPage> _page;
    AdminFlow::SettingsPage _settingsPage;
    AdminFlow::StartupCheck _startupCheck;
    int _exitRequests = 0;
};
