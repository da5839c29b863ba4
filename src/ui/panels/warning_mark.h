#pragma once

#include "api/worktime_total.h"

#include <QLabel>

#include <optional>

/// The mark of a day whose total carries warnings: an error icon in `warning` when one is
/// critical, else an information icon, with the warnings one per line as its tooltip.
/// Empty without a total or without warnings.
class WarningMark : public QLabel
{
    Q_OBJECT

public:
    WarningMark(const std::optional<WorktimeTotal> &total, bool narrow, QWidget *parent = nullptr);

    void setTotal(const std::optional<WorktimeTotal> &total);
    bool isCritical() const { return _critical; }

private:
    int _size;
    bool _critical = false;
};
