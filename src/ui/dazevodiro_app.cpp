/*
 * Builds the main window. It creates the activity monitor, kiosk mode and theme transition it
 * owns, applies the settings' theme, and places a TerminalPage that fills the window. The theme is
 * applied again on every settings change. The page's first paint is watched once to emit
 * firstFramePainted. A stop requested by the system rejects any open dialogs before the kiosk's
 * exit runs.
 */
#include "ui/dazevodiro_app.h"

#include "config/settings_controller.h"
#include "kiosk/kiosk_mode.h"
#include "ui/activity_monitor.h"
#include "ui/admin/settings_page.h"
#include "ui/session/startup_self_test.h"
#include "ui/terminal_page.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_theme.h"
#include "ui/theme/theme_transition.h"
#include "ui/widgets/overlay_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

DazevodiroApp::DazevodiroApp(
    SettingsController &settings, TerminalServices &services, QWidget *parent)
    : QWidget(parent)
    , _settings(settings)
    , _activity(new ActivityMonitor(this))
    , _kiosk(new KioskMode(this))
    , _themes(new ThemeTransition([](const TerminalTheme &theme) { theme.applyTo(*qApp); }, this))
    , _page(nullptr)
{
    setObjectName(QStringLiteral("dazevodiroApp"));
    QApplication::setApplicationDisplayName(title());
    // All texts are German literals; number and date formats come from the display formats.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setAutoFillBackground(true);
    // The theme is applied before the page is built, so the page is created under the current
    // theme.
    _applyTheme();
    TerminalPageState::Options options;
    options.kiosk = _kiosk;
    options.startupCheck = StartupSelfTest::check(services);
    // The page opens the settings page through this callback. It captures `services` by reference,
    // which is why the services must outlive the window.
    options.settingsPage = [this, &services] { return SettingsPage::show(this, services); };
    _page = new TerminalPage(settings, services, *_activity, std::move(options), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_page);
    // The filter lets eventFilter see the page's first paint event.
    _page->installEventFilter(this);
    // Fires on every saved change, whatever it touched, and each time passes the rebuilt theme to
    // the transition.
    connect(&settings, &SettingsController::changed, this, &DazevodiroApp::_applyTheme);
}

void DazevodiroApp::endOnRequest()
{
    OverlayDialog::rejectOpenUnder(this);
    // The cancelled dialogs' callers resume on this turn of the event loop; the end follows.
    QTimer::singleShot(0, _kiosk, &KioskMode::exitApp);
}

void DazevodiroApp::_applyTheme()
{
    // The stored name passes through appThemeFromName before the theme is built.
    _themes->moveTo(TerminalTheme::build(appThemeFromName(_settings.current().themeName())));
}

bool DazevodiroApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _page && event->type() == QEvent::Paint) {
        // Removing the filter on the first paint makes the signal fire only once.
        _page->removeEventFilter(this);
        // The page's children and the flush to the screen follow in the same pass.
        QTimer::singleShot(0, this, &DazevodiroApp::firstFramePainted);
    }
    // The event is passed on unchanged, so the page still paints normally.
    return QWidget::eventFilter(watched, event);
}
