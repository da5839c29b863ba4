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

QCoro::Task<bool> PasswordPrompt::show(QWidget *parent, Employee employee, CheckOperation check)
{
    auto *prompt = new PasswordPrompt(parent, employee, std::move(check));
    co_return co_await prompt->run() == QDialog::Accepted;
}

PasswordPrompt::PasswordPrompt(QWidget *parent, const Employee &employee, CheckOperation check)
    : OverlayDialog(parent, maximumWidth, false)
    , _check(std::move(check))
    , _field(new QLineEdit)
    , _error(new QLabel)
    , _cancel(new QPushButton(QStringLiteral("Abbrechen")))
    , _confirm(new QPushButton(QStringLiteral("Anmelden")))
{
    const TerminalPalette palette = TerminalPalette::of(this);

    auto *title = new QLabel(QStringLiteral("Kennwort"));
    title->setObjectName(QStringLiteral("passwordTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);

    auto *name = new QLabel(employee.name());
    name->setObjectName(QStringLiteral("passwordEmployee"));
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);

    auto *hint = new QLabel(QStringLiteral("Bitte Ihr Quavel-Kennwort eingeben."));
    hint->setProperty("muted", true);
    hint->setWordWrap(true);

    auto *label = new QLabel(QStringLiteral("Kennwort"));
    label->setProperty("muted", true);

    auto *fieldRow = new QWidget;
    auto *fieldLayout = new QHBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    _field->setParent(fieldRow);
    _field->setObjectName(QStringLiteral("passwordField"));
    _field->setEchoMode(QLineEdit::Password);
    _field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    _field->setAccessibleName(QStringLiteral("Kennwort"));
    _field->addAction(TerminalIcon::icon(QStringLiteral("lock"), palette.textMuted()),
        QLineEdit::LeadingPosition);
    fieldLayout->addWidget(_field, 1);
    fieldLayout->addWidget(revealToggle(_field, QStringLiteral("passwordToggle")));
    label->setBuddy(_field);
    connect(_field, &QLineEdit::returnPressed, this, [this] { DetachedTask::run(_submit()); });

    _error->setObjectName(QStringLiteral("passwordError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(palette.danger().name()));
    QFont errorFont = _error->font();
    errorFont.setWeight(QFont::DemiBold);
    _error->setFont(errorFont);
    _error->hide();

    _cancel->setObjectName(QStringLiteral("passwordCancel"));
    _cancel->setAutoDefault(false);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    _confirm->setObjectName(QStringLiteral("passwordSubmit"));
    _confirm->setAutoDefault(false);
    _confirm->setProperty("variant", QStringLiteral("filled"));
    connect(_confirm, &QPushButton::clicked, this, [this] { DetachedTask::run(_submit()); });
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);

    QVBoxLayout *content = cardLayout();
    content->addWidget(title);
    content->addWidget(name);
    content->addWidget(hint);
    content->addSpacing(4);
    content->addWidget(label);
    content->addWidget(fieldRow);
    content->addWidget(_error);
    content->addSpacing(8);
    content->addLayout(actions);

    setFocusProxy(_field);
    _field->setFocus();
}

QCoro::Task<void> PasswordPrompt::_submit()
{
    if (_checking)
        co_return;
    _setChecking(true);
    _error->hide();

    QPointer<PasswordPrompt> self(this);
    std::optional<QString> refusal;
    try {
        refusal = co_await _check(_field->text());
    } catch (const QvException &failure) {
        qWarning().noquote()
            << QStringLiteral("Kennwortprüfung gescheitert: %1").arg(failure.text());
        refusal = failure.message();
    } catch (const std::exception &failure) {
        qWarning().noquote() << QStringLiteral("Kennwortprüfung gescheitert: %1")
                                    .arg(QString::fromUtf8(failure.what()));
        refusal = kCheckFailed;
    }
    if (!self || !isVisible())
        co_return;
    if (!refusal) {
        accept();
        co_return;
    }
    _setChecking(false);
    _showError(*refusal);
    _field->clear();
    _field->setFocus();
}

void PasswordPrompt::_setChecking(bool checking)
{
    _checking = checking;
    _field->setEnabled(!checking);
    _cancel->setEnabled(!checking);
    setBusy(_confirm, checking);
}

void PasswordPrompt::_showError(const QString &text)
{
    _error->setText(text);
    _error->show();
}
