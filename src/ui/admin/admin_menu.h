#pragma once

#include "ui/admin/admin_choice.h"
#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>

#include <optional>

/// The menu behind the administrator PIN: "Einstellungen", "Terminal beenden" and
/// "Abbrechen". A tap outside closes it like "Abbrechen".
class AdminMenu : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 380;

    /// The chosen entry, or none for "Abbrechen" and a tap outside. Without `withSettings`
    /// the menu offers no "Einstellungen".
    static QCoro::Task<std::optional<AdminChoice>> ask(QWidget *parent, bool withSettings);

    AdminMenu(QWidget *parent, bool withSettings);

    std::optional<AdminChoice> choice() const { return _choice; }

private:
    void _addEntry(AdminChoice choice, const QString &text, const QString &iconName,
        const QString &objectName);

    std::optional<AdminChoice> _choice;
};
