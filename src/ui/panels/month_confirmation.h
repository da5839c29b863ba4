#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>

/// "Monat bestätigen?": asks before a month goes to the supervisor, with a hint when the
/// month still holds times not yet accounted. The hint informs; it does not block.
class MonthConfirmation : public OverlayDialog
{
    Q_OBJECT

public:
    /// True for "Bestätigen"; false for "Abbrechen" or a tap outside.
    static QCoro::Task<bool> ask(QWidget *parent, int year, int month, bool hasUnaccountedTimes);

    MonthConfirmation(QWidget *parent, int year, int month, bool hasUnaccountedTimes);
};
