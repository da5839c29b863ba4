/*
 * Shows an overlay question with a title, wrapped text and two buttons. ask resolves to true only
 * when run ends as Accepted, which only the action's button does here; Abbrechen rejects.
 */
#include "ui/admin/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<bool> ConfirmDialog::ask(
    QWidget *parent, const QString &title, const QString &text, const QString &action)
{
    auto *dialog = new ConfirmDialog(parent, title, text, action);
    co_return co_await dialog->run() == QDialog::Accepted;
}

ConfirmDialog::ConfirmDialog(
    QWidget *parent, const QString &title, const QString &text, const QString &action)
    : OverlayDialog(parent, maximumWidth, true)
{
    setObjectName(QStringLiteral("confirmDialog"));
    cardLayout()->addWidget(heading(title, QStringLiteral("confirmTitle")));
    // The label is created without a parent; adding it to the card layout gives it one.
    auto *body = new QLabel(text);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    cardLayout()->addWidget(body);

    QPushButton *cancel = actionButton(
        QStringLiteral("Abbrechen"), QStringLiteral("confirmCancel"), QStringLiteral("text"));
    QPushButton *confirm
        = actionButton(action, QStringLiteral("confirmAccept"), QStringLiteral("filled"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    cardLayout()->addLayout(buttons);
}
