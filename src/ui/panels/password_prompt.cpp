/*
 * Shows a password field for an identified employee and hands the typed text to the check
 * coroutine supplied by the caller. While the check runs, the field and the cancel button are
 * disabled and the submit button shows busy. An accepted password closes the dialog as accepted. A
 * refusal or a failure shows its text under the field, clears the field and lets the employee try
 * again. Return and the submit button both start the same check.
 */
#include "ui/panels/password_prompt.h"

#include "api/qv_exception.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <exception>

namespace {

const QString kCheckFailed
    = QStringLiteral("Das Kennwort konnte nicht geprüft werden. Bitte erneut versuchen.");

} // namespace

QCoro::Task<bool> PasswordPrompt::show(
    QWidget *parent, const Employee &employee, const CheckOperation &check)
{
    auto *prompt = new PasswordPrompt(parent, employee, check);
    // Completes with true only when the dialog was accepted, which happens only after a check
    // returned no refusal.
    co_return co_await prompt->run() == QDialog::Accepted;
}

PasswordPrompt::PasswordPrompt(QWidget *parent, const Employee &employee, CheckOperation check)
    : OverlayDialog(parent, maximumWidth, false)
    , _check(std::move(check))
    , _field(formField(QStringLiteral("Kennwort"), QStringLiteral("password"), true))
    , _cancel(actionButton(QStringLiteral("Abbrechen"), QStringLiteral("passwordCancel")))
    , _confirm(actionButton(
          QStringLiteral("Anmelden"), QStringLiteral("passwordSubmit"), QStringLiteral("filled")))
{
    auto *name = new QLabel(employee.name());
    name->setObjectName(QStringLiteral("passwordEmployee"));
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);

    auto *hint = new QLabel(QStringLiteral("Bitte Ihr Quavel-Kennwort eingeben."));
    hint->setProperty("muted", true);
    hint->setWordWrap(true);

    _field.edit->addAction(
        TerminalIcon::icon(QStringLiteral("lock"), TerminalPalette::of(this).textMuted()),
        QLineEdit::LeadingPosition);
    connect(_field.edit, &QLineEdit::returnPressed, this, [this] { DetachedTask::run(_submit()); });
    QFont errorFont = _field.error->font();
    errorFont.setWeight(QFont::DemiBold);
    _field.error->setFont(errorFont);

    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirm, &QPushButton::clicked, this, [this] { DetachedTask::run(_submit()); });
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);

    QVBoxLayout *content = cardLayout();
    content->addWidget(heading(QStringLiteral("Kennwort"), QStringLiteral("passwordTitle")));
    content->addWidget(name);
    content->addWidget(hint);
    content->addSpacing(4);
    content->addWidget(_field.block);
    content->addSpacing(8);
    content->addLayout(actions);

    setFocusProxy(_field.edit);
    _field.edit->setFocus();
}

QCoro::Task<void> PasswordPrompt::_submit()
{
    // A second Return or click while a check runs is ignored, so only one check is in flight at a
    // time.
    if (_checking)
        co_return;
    _setChecking(true);
    setFieldError(_field, QString());

    QPointer<PasswordPrompt> self(this);
    std::optional<QString> refusal;
    try {
        refusal = co_await _check(_field.edit->text());
    } catch (const QvException &failure) {
        qWarning().noquote()
            << QStringLiteral("Kennwortprüfung gescheitert: %1").arg(failure.text());
        refusal = failure.message();
    } catch (const std::exception &failure) {
        qWarning().noquote() << QStringLiteral("Kennwortprüfung gescheitert: %1")
                                    .arg(QString::fromUtf8(failure.what()));
        // For any other exception, the field shows the fixed retry text instead of the raw error.
        refusal = kCheckFailed;
    }
    // The prompt may have been deleted or closed during the check; in that case nothing is
    // touched.
    if (!self || !isVisible())
        co_return;
    if (!refusal) {
        // The controls stay disabled because the dialog is closing.
        accept();
        co_return;
    }
    _setChecking(false);
    setFieldError(_field, *refusal);
    // A refused password is cleared, so the next attempt starts from an empty field.
    _field.edit->clear();
    _field.edit->setFocus();
}

void PasswordPrompt::_setChecking(bool checking)
{
    _checking = checking;
    _field.edit->setEnabled(!checking);
    _cancel->setEnabled(!checking);
    setBusy(_confirm, checking);
}
