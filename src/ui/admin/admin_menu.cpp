#include "ui/admin/admin_menu.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::optional<AdminChoice>> AdminMenu::ask(QWidget *parent, bool withSettings)
{
    auto *menu = new AdminMenu(parent, withSettings);
    if (co_await menu->run() != QDialog::Accepted)
        co_return std::nullopt;
    co_return menu->choice();
}

AdminMenu::AdminMenu(QWidget *parent, bool withSettings)
    : OverlayDialog(parent, maximumWidth, true)
{
    auto *title = new QLabel(QStringLiteral("Administrator"));
    title->setObjectName(QStringLiteral("adminMenuTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    cardLayout()->addWidget(title);

    if (withSettings) {
        _addEntry(AdminChoice::settings, QStringLiteral("Einstellungen"),
            QStringLiteral("settings"), QStringLiteral("adminMenuSettings"));
    }
    _addEntry(AdminChoice::exit, QStringLiteral("Terminal beenden"), QStringLiteral("power"),
        QStringLiteral("adminMenuExit"));

    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"));
    cancel->setObjectName(QStringLiteral("adminMenuCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    cardLayout()->addWidget(cancel, 0, Qt::AlignRight);
}

void AdminMenu::_addEntry(
    AdminChoice choice, const QString &text, const QString &iconName, const QString &objectName)
{
    auto *entry
        = new QPushButton(TerminalIcon::icon(iconName, TerminalPalette::of(this).text()), text);
    entry->setObjectName(objectName);
    entry->setProperty("variant", QStringLiteral("text"));
    entry->setAutoDefault(false);
    entry->setIconSize(QSize(24, 24));
    entry->setStyleSheet(QStringLiteral("text-align: left;"));
    connect(entry, &QPushButton::clicked, this, [this, choice] {
        _choice = choice;
        accept();
    });
    cardLayout()->addWidget(entry);
}
