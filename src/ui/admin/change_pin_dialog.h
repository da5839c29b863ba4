#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;

/// Asks for a new administrator PIN twice. It accepts 4 to 12 digits: the gate takes at
/// most 12, so a longer PIN could never be entered there.
class ChangePinDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int minimumDigits = 4;
    static constexpr int maximumDigits = 12;
    static constexpr int maximumWidth = 420;

    /// The new PIN, or none when cancelled.
    static QCoro::Task<std::optional<QString>> ask(QWidget *parent);

    explicit ChangePinDialog(QWidget *parent);

    QString pin() const;

private:
    void _submit();
    QLineEdit *_pinField(const QString &objectName);

    QLineEdit *_newPin;
    QLineEdit *_repeat;
    QLabel *_error;
};
