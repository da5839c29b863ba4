#pragma once

#include "api/user_status.h"

#include <QString>
#include <QWidget>

#include <optional>

/// The time account of an identified employee from a freshly loaded status: today's and
/// this week's hours, the overtime balance with the part not yet accounted, the workplace
/// of the running stamp and the remaining leave.
class AccountPanel : public QWidget
{
    Q_OBJECT

public:
    /// `unaccountedHours` is none when unknown; `workplaceName` "" when there is none.
    AccountPanel(const UserStatus &status, std::optional<double> unaccountedHours,
        const QString &workplaceName, QWidget *parent = nullptr);

private:
    void _addRow(const QString &name, const QString &label, const QString &value,
        const QString &note = {}, std::optional<QColor> colour = std::nullopt);
};
