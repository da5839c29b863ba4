#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

/// "Monat wählen": the months from the newest back to the earliest that may be shown,
/// newest first. A tap on a month closes the list with it; a tap outside closes it without.
class MonthPicker : public OverlayDialog
{
    Q_OBJECT

public:
    /// The chosen month's first day, or none.
    static QCoro::Task<std::optional<QDate>> show(
        QWidget *parent, QDate month, QDate earliest, QDate latest);

    MonthPicker(QWidget *parent, QDate month, QDate earliest, QDate latest);

    std::optional<QDate> chosen() const { return _chosen; }

private:
    std::optional<QDate> _chosen;
};
