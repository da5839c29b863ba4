/*
 * Builds a real terminal screen for UI tests. start() pairs it with an in-process SimHttpServer
 * serving the demo company, and attach() only records the base URL of a server running elsewhere.
 * Each open variant first closes any previous screen, then builds a SettingsController its own way
 * and hands it to _show, which makes the services and then the page from it. close() tears these
 * down in the reverse order, running the event loop between steps so that pending requests can
 * end. The driving helpers send keys and clicks to the page and poll its state with
 * QTest::qWaitFor.
 */
#include "demo_terminal.h"

#include "config/memory_secure_store.h"
#include "config/settings_store.h"
#include "punch_test_support.h"
#include "services/loading_monitor.h"
#include "ui/views/action_button.h"
#include "ui/widgets/overlay_dialog.h"
#include "util/blocking_wait.h"

#include <QTest>
#include <QTimeZone>

#include <chrono>

using namespace std::chrono_literals;

QDateTime DemoTerminal::wednesdayNoon()
{
    // The zone is given explicitly, so the result does not depend on the machine's local time
    // zone.
    return QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

// Private: only start() and attach() build terminals, and only start() fills _company and _server.
DemoTerminal::DemoTerminal(const QDateTime &now)
    : _clock(now)
{ }

DemoTerminal::~DemoTerminal()
{
    close();
}

std::unique_ptr<DemoTerminal> DemoTerminal::start(const QDateTime &now, QString *error)
{
    std::unique_ptr<DemoTerminal> terminal(new DemoTerminal(now));
    // The company reads time through _clock.clock(), so moving the terminal's clock also moves the
    // company's notion of now.
    terminal->_company = PunchTestSupport::demoCompany(terminal->_clock.clock(), error);
    // Returns null without writing error itself; the message is left to demoCompany.
    if (!terminal->_company) {
        return nullptr;
    }
    terminal->_server = std::make_unique<SimHttpServer>(terminal->_company.get());
    if (terminal->_server->listen() == 0) {
        *error = QStringLiteral("Kein freier Port auf 127.0.0.1");
        return nullptr;
    }
    terminal->_baseUrl = terminal->_server->baseUrl();
    // The activity monitor is made once here and is not reset by open() or close(), so it carries
    // over from one screen to the next.
    terminal->_activity = std::make_unique<ActivityMonitor>();
    return terminal;
}

std::unique_ptr<DemoTerminal> DemoTerminal::attach(const QString &baseUrl, const QDateTime &now)
{
    std::unique_ptr<DemoTerminal> terminal(new DemoTerminal(now));
    // _company and _server stay null, so server() must not be called on an attached terminal.
    terminal->_baseUrl = baseUrl;
    terminal->_activity = std::make_unique<ActivityMonitor>();
    return terminal;
}

TerminalSettings DemoTerminal::baseSettings() const
{
    // Points at _baseUrl, which is the in-process server after start() and the given URL after
    // attach().
    return TerminalSettings()
        .withBaseUrl(_baseUrl)
        .withServiceUser(QStringLiteral("terminal"))
        .withServicePassword(PunchTestSupport::servicePassword())
        .withTimezone(QStringLiteral("Europe/Berlin"));
}

bool DemoTerminal::open(TerminalSettings settings, QSize size)
{
    // Closing first ends the previous page and its services before _settings is replaced under
    // them.
    close();
    // A fresh in-memory secure store per open, so no secret carries over from an earlier screen.
    return _show(std::make_unique<SettingsController>(
                     SettingsStore(std::make_shared<MemorySecureStore>()), std::move(settings)),
        size);
}

bool DemoTerminal::openWithSecretsPending(TerminalSettings settings, QSize size)
{
    close();
    const auto secrets = std::make_shared<MemorySecureStore>();
    // The save is awaited so that loadWithoutSecrets reads the settings just written.
    blockingWait(SettingsStore(secrets).save(std::move(settings)));
    return _show(SettingsController::loadWithoutSecrets(secrets), size);
}

bool DemoTerminal::openStored(
    TerminalSettings settings, std::shared_ptr<SecureStore> secrets, QSize size)
{
    close();
    blockingWait(SettingsStore(secrets).save(std::move(settings)));
    // The caller keeps a share of the store, so a test can reopen on the same secrets; the load is
    // awaited before the screen appears.
    return _show(blockingWait(SettingsController::load(std::move(secrets))), size);
}

bool DemoTerminal::_show(std::unique_ptr<SettingsController> settings, QSize size)
{
    // Services and page keep references to *_settings and *_services, so they are built after them
    // here and destroyed before them in close().
    _settings = std::move(settings);
    TerminalServices::Options services;
    services.clock = _clock.clock();
    // A short request timeout keeps a failing request from stretching a test.
    services.requestTimeout = 2s;
    _services = std::make_unique<TerminalServices>(*_settings, std::move(services));
    TerminalPageState::Options options;
    // Counts exit requests instead of quitting; the lambda captures this, which holds because the
    // page is reset in close() before the terminal goes.
    options.exitApplication = [this] { ++_exitRequests; };
    // Copied at creation, so setSettingsPage and setStartupCheck only affect pages opened later.
    options.settingsPage = _settingsPage;
    options.startupCheck = _startupCheck;
    _page = std::make_unique<TerminalPage>(*_settings, *_services, *_activity, std::move(options));
    _page->resize(size);
    _page->show();
    // False when the window is not exposed within QTest's default timeout; the page stays set
    // either way.
    return QTest::qWaitForWindowExposed(_page.get());
}

void DemoTerminal::close()
{
    if (_page) {
        // What the screen still runs ends before it goes: open dialogs and panels are closed
        // and the loads started for an employee get their answers, so that no task is left
        // waiting when the test ends.
        OverlayDialog::rejectOpenUnder(_page.get());
        // Waits up to 5000 ms; on timeout it only warns and goes on tearing down.
        if (!QTest::qWaitFor(
                [this] { return !state().busy() && !state().loading().isLoading(); }, 5000)) {
            qWarning("Der Bildschirm arbeitet beim Schließen noch.");
        }
        // Lets events queued while the state settled run before the page is destroyed.
        QTest::qWait(100);
    }
    _page.reset();
    // The screen's end released the services and aborted their requests: the tasks still
    // waiting for an answer resume with that failure and end before the services go.
    QTest::qWait(100);
    // Services go before settings because they were built on a reference to *_settings.
    _services.reset();
    _settings.reset();
}

QWidget *DemoTerminal::child(const char *name) const
{
    // Requires an open page; null when no widget has that object name.
    return _page->findChild<QWidget *>(QLatin1String(name));
}

void DemoTerminal::typeAndEnter(const QString &digits)
{
    // The keys go to the page widget as typed input, followed by Return to submit the digits.
    QTest::keyClicks(_page.get(), digits);
    QTest::keyClick(_page.get(), Qt::Key_Return);
}

bool DemoTerminal::waitForEmployee(int staffNumber, int timeoutMs)
{
    return QTest::qWaitFor(
        [this, staffNumber] {
            // True only for this exact staff number, not for any employee shown.
            return state().employee().has_value() && state().employee()->persnr() == staffNumber;
        },
        timeoutMs);
}

bool DemoTerminal::tap(const char *button)
{
    auto *action = _page->findChild<ActionButton *>(QLatin1String(button));
    // A disabled button counts as missing, so the test sees false instead of a click that does
    // nothing.
    if (!action || !action->isEnabled()) {
        return false;
    }
    QTest::mouseClick(action, Qt::LeftButton);
    return true;
}

bool DemoTerminal::waitForFeedback(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] { return state().feedback().has_value() && !state().busy(); }, timeoutMs);
}

bool DemoTerminal::returnToNumberEntry(int timeoutMs)
{
    QTest::keyClick(_page.get(), Qt::Key_Escape);
    // Escape leaves the employee; done once the state holds no employee.
    return QTest::qWaitFor([this] { return !state().employee().has_value(); }, timeoutMs);
}
