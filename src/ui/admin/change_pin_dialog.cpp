/*
 * Asks for a new PIN twice in an overlay dialog and hands it back only after it passes the checks.
 * ask creates the dialog, awaits run, and reads pin() only when the dialog was accepted; any other
 * ending yields an empty optional. Both fields are masked, digit-only line edits made by
 * _pinField. _submit is reached through the Save button or Return in the repeat field; it checks
 * the length and the match, then either accepts or shows the first problem it found.
 */
#include "ui/admin/change_pin_dialog.h"

#include "ui/theme/terminal_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QCoro::Task<std::optional<QString>> ChangePinDialog::ask(QWidget *parent)
{
    auto *dialog = new ChangePinDialog(parent);
    // Any result other than Accepted, from Abbrechen or otherwise, yields no PIN.
    if (co_await dialog->run() != QDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->pin();
}

ChangePinDialog::ChangePinDialog(QWidget *parent)
    : OverlayDialog(parent, maximumWidth, false)
    , _newPin(_pinField(QStringLiteral("newPinField")))
    , _repeat(_pinField(QStringLiteral("repeatPinField")))
    , _error(errorLine(QStringLiteral("changePinError"), parent))
{
    _newPin->setPlaceholderText(QStringLiteral("Neue PIN"));
    _newPin->setAccessibleName(QStringLiteral("Neue PIN"));
    _repeat->setPlaceholderText(QStringLiteral("Wiederholen"));
    _repeat->setAccessibleName(QStringLiteral("Wiederholen"));
    // Only Return in the repeat field submits; Return in the first field is not connected here.
    connect(_repeat, &QLineEdit::returnPressed, this, &ChangePinDialog::_submit);

    _error->hide();

    QPushButton *cancel = actionButton(
        QStringLiteral("Abbrechen"), QStringLiteral("changePinCancel"), QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton *save = actionButton(
        QStringLiteral("Speichern"), QStringLiteral("changePinSave"), QStringLiteral("filled"));
    connect(save, &QPushButton::clicked, this, &ChangePinDialog::_submit);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(save);

    QVBoxLayout *content = cardLayout();
    content->addWidget(
        heading(QStringLiteral("Administrator-PIN ändern"), QStringLiteral("changePinTitle")));
    content->addWidget(_newPin);
    content->addWidget(_repeat);
    content->addWidget(_error);
    content->addLayout(actions);

    // The focus proxy passes any focus given to the dialog on to the first field.
    setFocusProxy(_newPin);
    _newPin->setFocus();
}

QString ChangePinDialog::pin() const
{
    return _newPin->text();
}

QLineEdit *ChangePinDialog::_pinField(const QString &objectName)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    // The hints ask a virtual keyboard for digits and mark the input as sensitive.
    field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData);
    // Typed and pasted text alike: anything but digits is refused.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    return field;
}

void ChangePinDialog::_submit()
{
    const QString pin = _newPin->text();
    QString problem;
    // The validator already limits input to digits, so only length and match are left to check.
    // The checks run in order and the first failure wins: "123" with a different repeat reports
    // only the length. Both bounds are inclusive: 12 digits pass and 13 are refused.
    if (pin.size() < minimumDigits)
        problem = QStringLiteral("Die PIN muss mindestens 4 Ziffern haben.");
    else if (pin.size() > maximumDigits)
        problem = QStringLiteral("Die PIN darf höchstens 12 Ziffern haben, mehr lassen sich an "
                                 "der PIN-Abfrage nicht eingeben.");
    else if (_repeat->text() != pin)
        problem = QStringLiteral("Die beiden Eingaben stimmen nicht überein.");
    if (problem.isEmpty()) {
        accept();
        return;
    }
    // The error line keeps its last text until a later submit either replaces it or accepts the
    // dialog.
    _error->setText(problem);
    _error->show();
}
