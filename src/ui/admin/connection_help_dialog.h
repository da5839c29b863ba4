#pragma once

#include "api/connection_failure.h"
#include "ui/widgets/overlay_dialog.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class ConnectionMonitor;
class QLabel;
class QPushButton;
class QVBoxLayout;

/// Explains a lost connection to the server: why, since when, when the next attempt comes
/// and what to check; retries at once on request and leads to the settings behind the PIN.
/// It follows the connection monitor live and closes by itself once the monitor is no longer
/// offline.
class ConnectionHelpDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 520;

    /// Opens the dialog and returns when it has closed. The arguments are copied into the
    /// dialog before the first suspension.
    static QCoro::Task<void> show(QWidget *parent, ConnectionMonitor &monitor,
        const QString &serverAddress, const std::function<void()> &openSettingsWithPin,
        const Clock &clock = Clock());

    ConnectionHelpDialog(QWidget *parent, ConnectionMonitor &monitor, const QString &serverAddress,
        std::function<void()> openSettingsWithPin, Clock clock = Clock());

private:
    struct CheckItem
    {
        QString iconName;
        QString text;
    };

    static QList<CheckItem> _checksFor(const std::optional<ConnectionFailure> &failure);
    QString _nextAttempt() const;
    void _monitorChanged();
    void _refresh();
    void _showChecks(const QList<CheckItem> &checks);
    void _openSettings();

    ConnectionMonitor &_monitor;
    std::function<void()> _openSettingsWithPin;
    Clock _clock;
    QTimer _ticker;
    QStringList _shownChecks;

    QLabel *_reason;
    QLabel *_lastOnline;
    QLabel *_nextAttemptLabel;
    QVBoxLayout *_checkList;
    QPushButton *_retry;
};
