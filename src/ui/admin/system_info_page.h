#pragma once

#include "api/connection_test.h"
#include "config/terminal_settings.h"
#include "services/terminal_log.h"
#include "ui/admin/admin_page.h"
#include "ui/admin/info_section.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QList>

class OperationCounters;
class QAbstractButton;
class QProgressBar;
class QVBoxLayout;
class SnackBar;
class UpdateCheck;

/// What the system information page reports on.
struct SystemInfoSources
{
    TerminalSettings settings;
    /// Bookings waiting in the offline queue.
    qsizetype waiting = 0;
    UpdateCheck &update;
    OperationCounters &counters;
    TerminalLog log;
    /// The limits of the fresh connection test, and the clock of "Abgerufen".
    ConnectionTestOptions testOptions;
};

/// "Systeminformationen": the terminal, the server as a fresh connection test sees it, the
/// main settings, the counts since start and the last errors, collected when the page opens
/// and on "Neu abrufen", and copied as text with "Kopieren".
class SystemInfoPage : public AdminPage
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 760;

    /// Opens the page over `parent`'s window and returns when it has closed.
    static QCoro::Task<void> show(QWidget *parent, SystemInfoSources sources, AppTheme theme);

    SystemInfoPage(QWidget *parent, SystemInfoSources sources, AppTheme theme);

    bool collecting() const { return _collecting; }
    const QList<InfoSection> &sections() const { return _sections; }

    /// Collects everything anew; nothing while a collection runs.
    QCoro::Task<void> collect();

private:
    void _render();
    void _copy();

    SystemInfoSources _sources;
    QList<InfoSection> _sections;
    bool _collecting = false;
    QAbstractButton *_refresh;
    QAbstractButton *_copyButton;
    QProgressBar *_progress;
    QVBoxLayout *_list;
    SnackBar *_snackBar;
};
