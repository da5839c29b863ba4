#pragma once

#include "services/login_lock.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QString>
#include <QTimer>

#include <optional>

class Numpad;
class QLabel;
class SettingsController;

/// The administrator PIN in front of every administrative function. Wrong entries count
/// in the terminal's login lock under lockKey; while that lock is in force the gate counts
/// the wait down and refuses to check. A tap outside closes it.
class AdminGate : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumDigits = 12;
    static constexpr int maximumWidth = 460;
    static const QString lockKey;

    /// True only when the gate was closed by an accepted PIN.
    static QCoro::Task<bool> ask(
        QWidget *parent, SettingsController &controller, LoginLock &lock, QString title);

    AdminGate(
        QWidget *parent, SettingsController &controller, LoginLock &lock, const QString &title);

protected:
    void resizeEvent(QResizeEvent *event) override;
    /// Digits, Backspace, Delete and Enter from a keyboard work as on the pad.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _appendDigit(const QString &digit);
    void _backspace();
    void _clear();
    QCoro::Task<void> _confirm();
    void _startTicker();
    void _tick();
    void _refresh();
    void _fitKeys();

    SettingsController &_controller;
    LoginLock &_lock;
    QString _entry;
    bool _wrongEntry = false;
    bool _checking = false;
    std::optional<LoginLock::Delay> _remaining;
    QTimer _ticker;

    QLabel *_title;
    QLabel *_subtitle;
    QLabel *_pinField;
    QLabel *_error;
    Numpad *_numpad;
    QWidget *_cancel;
};
