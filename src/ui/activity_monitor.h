#pragma once

#include <QObject>

/// Tells that the screen was touched: every pointer-down anywhere in the application,
/// dialogs included. The terminal screen restarts its idle timers on it. Touches pass on
/// unchanged.
class ActivityMonitor : public QObject
{
    Q_OBJECT

public:
    /// Watches the whole application while it lives.
    explicit ActivityMonitor(QObject *parent = nullptr);
    ~ActivityMonitor() override;

Q_SIGNALS:
    void touched();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
