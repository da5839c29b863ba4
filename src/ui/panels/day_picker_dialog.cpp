/*
 * Asks for a day in an overlay dialog holding a touch-sized month calendar. ask builds the dialog,
 * awaits its result and reads the selected date only when it was accepted. A tap on a day, or its
 * activation with the keyboard, accepts at once, so the only button is Cancel.
 */
#include "ui/panels/day_picker_dialog.h"

#include "ui/panels/panel_parts.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::optional<QDate>> DayPickerDialog::ask(
    QWidget *parent, QDate current, QDate first, QDate last)
{
    auto *picker = new DayPickerDialog(parent, current, first, last);
    // Any result other than Accepted, whether from Cancel or from a tap outside, yields none.
    if (co_await picker->run() != QDialog::Accepted)
        co_return std::nullopt;
    co_return picker->calendar()->selectedDate();
}

DayPickerDialog::DayPickerDialog(QWidget *parent, QDate current, QDate first, QDate last)
    : OverlayDialog(parent, maximumWidth, true)
    , _calendar(new QCalendarWidget)
{
    setObjectName(QStringLiteral("dayPicker"));
    _calendar->setObjectName(QStringLiteral("dayPickerCalendar"));
    _calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    _calendar->setFirstDayOfWeek(Qt::Monday);
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Only days from first through last can be picked.
    _calendar->setDateRange(first, last);
    _calendar->setSelectedDate(current);
    // Rows and columns large enough for a finger.
    _calendar->setMinimumSize(7 * 52, 8 * 44);
    connect(_calendar, &QCalendarWidget::clicked, this, &QDialog::accept);
    connect(_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    QPushButton *cancel = PanelParts::button(
        QStringLiteral("Abbrechen"), QStringLiteral("dayPickerCancel"), QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QVBoxLayout *content = cardLayout();
    content->addWidget(heading(QStringLiteral("Tag"), QStringLiteral("dayPickerTitle"), 18));
    content->addWidget(_calendar);
    content->addLayout(PanelParts::actionRow({ cancel }));

    // The focus proxy sends the dialog's focus to the calendar, so the arrow keys and Enter work
    // without a tap first.
    setFocusProxy(_calendar);
    _calendar->setFocus();
}
