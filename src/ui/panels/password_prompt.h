#pragma once

#include "api/employee.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QPushButton;

/// Asks an identified employee for the own password of the time-tracking server before the
/// terminal shows the employee. A tap outside does not close it.
class PasswordPrompt : public OverlayDialog
{
    Q_OBJECT

public:
    /// Checks a typed password: none when it is accepted, else the text to show.
    using CheckOperation = std::function<QCoro::Task<std::optional<QString>>(QString password)>;

    static constexpr int maximumWidth = 420;

    /// True only when the prompt closed after an accepted password; false when cancelled.
    /// The arguments are copied into the prompt before the first suspension.
    static QCoro::Task<bool> show(
        QWidget *parent, const Employee &employee, const CheckOperation &check);

    PasswordPrompt(QWidget *parent, const Employee &employee, CheckOperation check);

private:
    QCoro::Task<void> _submit();
    void _setChecking(bool checking);

    CheckOperation _check;
    bool _checking = false;
    FormField _field;
    QPushButton *_cancel;
    QPushButton *_confirm;
};
