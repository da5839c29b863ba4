#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QCalendarWidget;

/// Asks for a calendar day between two dates: a month calendar whose days are chosen by a
/// tap, or with the arrow keys and Enter. A tap outside closes it without a day.
class DayPickerDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 480;

    /// The chosen day, none when cancelled.
    static QCoro::Task<std::optional<QDate>> ask(
        QWidget *parent, QDate current, QDate first, QDate last);

    DayPickerDialog(QWidget *parent, QDate current, QDate first, QDate last);

    QCalendarWidget *calendar() const { return _calendar; }

private:
    QCalendarWidget *_calendar;
};
