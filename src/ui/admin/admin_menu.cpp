/*
 * Shows the administrator menu as an overlay dialog and reports which entry was picked. Each entry
 * button stores its AdminChoice and then accepts the dialog, so ask reads the choice only after an
 * accepted run.
 */
#include "ui/admin/admin_menu.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::optional<AdminChoice>> AdminMenu::ask(QWidget *parent, bool withSettings)
{
    auto *menu = new AdminMenu(parent, withSettings);
    // Any result but Accepted, Abbrechen included, ends as nullopt before the choice is read.
    if (co_await menu->run() != QDialog::Accepted)
        co_return std::nullopt;
    co_return menu->choice();
}

AdminMenu::AdminMenu(QWidget *parent, bool withSettings)
    : OverlayDialog(parent, maximumWidth, true)
{
    cardLayout()->addWidget(
        heading(QStringLiteral("Administrator"), QStringLiteral("adminMenuTitle")));

    // Settings comes first when it is offered; the exit entry is added in every case.
    if (withSettings) {
        _addEntry(AdminChoice::settings, QStringLiteral("Einstellungen"),
            QStringLiteral("settings"), QStringLiteral("adminMenuSettings"));
    }
    _addEntry(AdminChoice::exit, QStringLiteral("Terminal beenden"), QStringLiteral("power"),
        QStringLiteral("adminMenuExit"));

    QPushButton *cancel = actionButton(
        QStringLiteral("Abbrechen"), QStringLiteral("adminMenuCancel"), QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    cardLayout()->addWidget(cancel, 0, Qt::AlignRight);
}

void AdminMenu::_addEntry(
    AdminChoice choice, const QString &text, const QString &iconName, const QString &objectName)
{
    QPushButton *entry = actionButton(text, objectName, QStringLiteral("text"));
    entry->setIcon(TerminalIcon::icon(iconName, TerminalPalette::of(this).text()));
    entry->setIconSize(QSize(24, 24));
    entry->setStyleSheet(QStringLiteral("text-align: left;"));
    // The choice is stored before accept, so it is already set when run returns to ask.
    connect(entry, &QPushButton::clicked, this, [this, choice] {
        _choice = choice;
        accept();
    });
    cardLayout()->addWidget(entry);
}
