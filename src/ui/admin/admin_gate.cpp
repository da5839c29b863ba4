/*
 * Asks for the administrator PIN in a modal overlay with a numpad and compares it with the PIN
 * from SettingsController. Each wrong entry is counted in the shared LoginLock under lockKey. Pad
 * signals and keyboard keys both feed _appendDigit, _backspace, _clear and _confirm, which change
 * the entry state and then call _refresh to redraw the masked field, the error line and the submit
 * key. While the lock reports a wait, a one-second ticker re-reads it and shows the remaining time
 * until it lapses. _fitKeys gives the numpad keys whatever height the other parts leave.
 */
#include "ui/admin/admin_gate.h"

#include "config/settings_controller.h"
#include "platform/physical_digit_key.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/views/numpad.h"
#include "util/detached_task.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Bounds for the key height that _fitKeys hands to the numpad.
constexpr qreal kMinimumKey = 38;
constexpr qreal kMaximumKey = 88;
/// Room the error line takes while it is shown.
constexpr int kErrorLine = 26;

} // namespace

const QString AdminGate::lockKey = QStringLiteral("#admin");

QCoro::Task<bool> AdminGate::ask(
    QWidget *parent, SettingsController &controller, LoginLock &lock, QString title)
{
    auto *gate = new AdminGate(parent, controller, lock, title);
    // The dialog's result code decides: any close other than accept, Abbrechen or a tap outside
    // included, gives false.
    co_return co_await gate->run() == QDialog::Accepted;
}

AdminGate::AdminGate(
    QWidget *parent, SettingsController &controller, LoginLock &lock, const QString &title)
    : OverlayDialog(parent, maximumWidth, true)
    , _controller(controller)
    , _lock(lock)
    , _title(heading(
          title, QStringLiteral("adminGateTitle"), ScreenMetrics::isPhone(parent) ? 20 : 24))
    , _subtitle(new QLabel(QStringLiteral("Bitte Administrator-PIN eingeben")))
    , _pinField(new QLabel)
    , _error(errorLine(QStringLiteral("adminGateError"), parent))
    , _numpad(new Numpad(QStringLiteral("Bestätigen"), QStringLiteral("lock-open")))
{
    const bool phone = ScreenMetrics::isPhone(parent);

    _title->setAlignment(Qt::AlignCenter);

    _subtitle->setProperty("muted", true);
    _subtitle->setAlignment(Qt::AlignCenter);

    _pinField->setObjectName(QStringLiteral("adminPinField"));
    _pinField->setAlignment(Qt::AlignCenter);
    _pinField->setFixedSize(phone ? 240 : 300, phone ? 48 : 56);
    _pinField->setAccessibleName(QStringLiteral("Administrator-PIN"));

    _error->setAlignment(Qt::AlignCenter);

    _numpad->setObjectName(QStringLiteral("adminGateNumpad"));
    connect(_numpad, &Numpad::digitPressed, this, &AdminGate::_appendDigit);
    connect(_numpad, &Numpad::backspacePressed, this, &AdminGate::_backspace);
    connect(_numpad, &Numpad::clearPressed, this, &AdminGate::_clear);
    // A slot cannot await, so the check runs as a detached task; _confirm itself refuses a second
    // start.
    connect(_numpad, &Numpad::submitPressed, this, [this] { DetachedTask::run(_confirm()); });

    QPushButton *cancel = actionButton(
        QStringLiteral("Abbrechen"), QStringLiteral("adminGateCancel"), QStringLiteral("text"));
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    _cancel = cancel;

    QVBoxLayout *content = cardLayout();
    if (phone) {
        content->setContentsMargins(12, 12, 12, 12);
        content->setSpacing(8);
    }
    content->addWidget(_title);
    content->addWidget(_subtitle);
    content->addWidget(_pinField, 0, Qt::AlignHCenter);
    content->addWidget(_error);
    content->addWidget(_numpad, 0, Qt::AlignHCenter);
    content->addWidget(cancel, 0, Qt::AlignHCenter);

    _ticker.setInterval(1s);
    connect(&_ticker, &QTimer::timeout, this, &AdminGate::_tick);
    // A lock from an earlier opening still counts: show its wait at once.
    _remaining = _lock.blocked(lockKey);
    if (_remaining)
        _startTicker();
    _refresh();
}

void AdminGate::resizeEvent(QResizeEvent *event)
{
    OverlayDialog::resizeEvent(event);
    _fitKeys();
}

void AdminGate::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is handled here before the digit lookup, so it never reaches OverlayDialog's own
        // key handling.
        DetachedTask::run(_confirm());
        event->accept();
        return;
    case Qt::Key_Backspace:
        _backspace();
        event->accept();
        return;
    case Qt::Key_Delete:
        _clear();
        event->accept();
        return;
    default:
        break;
    }
    // By the physical key, as on the number entry: the layout does not matter.
    if (const std::optional<QChar> digit = PhysicalDigitKey::digit(*event)) {
        _appendDigit(QString(*digit));
        event->accept();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

void AdminGate::_appendDigit(const QString &digit)
{
    // While the lock counts down nothing is taken, so no digits pile up behind the wait.
    if (_remaining || _entry.size() >= maximumDigits)
        return;
    // A new digit ends the wrong-PIN state, so the error line disappears with the first key after
    // a failure.
    _entry += digit;
    _wrongEntry = false;
    _refresh();
}

void AdminGate::_backspace()
{
    if (_entry.isEmpty())
        return;
    _entry.chop(1);
    _refresh();
}

void AdminGate::_clear()
{
    _entry.clear();
    _wrongEntry = false;
    _refresh();
}

QCoro::Task<void> AdminGate::_confirm()
{
    // _checking refuses a second check while the stored PIN is still being fetched, for example
    // Enter pressed right after the pad's submit.
    if (_checking || _remaining || _entry.isEmpty())
        co_return;
    _checking = true;
    _refresh();

    // The dialog can be closed or destroyed while adminPin is awaited; the QPointer and the
    // visibility test keep the coroutine from touching it afterwards.
    QPointer<AdminGate> self(this);
    const QString stored = co_await _controller.adminPin();
    if (!self || !isVisible())
        co_return;

    // Exact texts: a leading zero or a blank is part of the PIN.
    if (_entry == stored) {
        _lock.registerSuccess(lockKey);
        accept();
        co_return;
    }
    // registerFailure returns the wait the lock now imposes, if any. With a wait, further digits
    // are refused and the countdown starts.
    _remaining = _lock.registerFailure(lockKey);
    _wrongEntry = true;
    _entry.clear();
    _checking = false;
    if (_remaining)
        _startTicker();
    _refresh();
}

void AdminGate::_startTicker()
{
    // Restarting puts the first tick a full second from now instead of somewhere inside a running
    // interval.
    _ticker.stop();
    _ticker.start();
}

void AdminGate::_tick()
{
    // Each second the wait is read back from the lock rather than counted down here, so the
    // display follows the lock itself.
    _remaining = _lock.blocked(lockKey);
    if (!_remaining)
        _ticker.stop();
    _refresh();
}

void AdminGate::_refresh()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    const bool alarm = _wrongEntry || _remaining.has_value();
    // One mask character per typed digit: the field shows how many digits there are, never which.
    _pinField->setText(QString(_entry.size(), QChar(0x2022)));
    QFont pinFont = _pinField->font();
    pinFont.setPixelSize(28);
    pinFont.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    _pinField->setFont(pinFont);
    _pinField->setStyleSheet(
        QStringLiteral("border: 2px solid %1; border-radius: 8px; background-color: %2;")
            .arg((alarm ? palette.danger() : palette.outline()).name(),
                palette.surfaceHigh().name()));

    // Remembered before the change, because only a switch between shown and hidden alters the
    // height the keys may take.
    const bool errorWasShown = !_error->isHidden();
    _error->setVisible(alarm);
    _error->setText(_remaining ? LoginLock::message(*_remaining)
                               : QStringLiteral("Falsche PIN. Bitte erneut versuchen."));
    _numpad->setSubmitEnabled(!_entry.isEmpty() && !_checking && !_remaining);
    if (errorWasShown != alarm)
        _fitKeys();
}

void AdminGate::_fitKeys()
{
    // The keys take what the window leaves, so that the gate fits without scrolling.
    const QMargins margins = cardLayout()->contentsMargins();
    const int spacing = cardLayout()->spacing();
    // The six widgets in the column leave five gaps of spacing; the error line counts only while
    // it is visible.
    const int chrome = 2 * 16 + margins.top() + margins.bottom() + 5 * spacing
        + _title->sizeHint().height() + _subtitle->sizeHint().height() + _pinField->height()
        + _cancel->sizeHint().height() + (_error->isHidden() ? 0 : kErrorLine);
    // Example: a height of 700 with chrome 400 gives (700 - 400 - 60) / 5 = 48, inside the range;
    // a height of 500 would give 8, which is raised to 38.
    const qreal key = (height() - chrome - 60) / 5.0;
    _numpad->setKeyHeight(std::clamp(key, kMinimumKey, kMaximumKey));
}
