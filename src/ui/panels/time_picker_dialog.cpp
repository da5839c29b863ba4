/*
 * Asks for a time of day through a coroutine: ask builds the dialog, awaits run() and returns the
 * edit's hour and minute only when the dialog was accepted. A wrapping QTimeEdit in HH:mm form
 * holds the one value. Two stepper columns beside it change that value in place: the hour stepper
 * moves 60 minutes round the whole day, and the minute stepper moves one minute round the current
 * hour. OK, Cancel and Enter in the edit end the dialog.
 */
#include "ui/panels/time_picker_dialog.h"

#include "ui/panels/panel_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// Wrap of the hour stepper, so that a step past 23:xx lands on 00:xx.
constexpr int kMinutesPerDay = 24 * 60;

QPushButton *stepButton(const QString &text, const QString &objectName, const QString &name)
{
    QPushButton *button = PanelParts::button(text, objectName);
    button->setAccessibleName(name);
    button->setMinimumWidth(56);
    // Auto-repeat keeps stepping for as long as the button is held down.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

QCoro::Task<std::optional<QTime>> TimePickerDialog::ask(
    QWidget *parent, QString helpText, QTime initial)
{
    auto *picker = new TimePickerDialog(parent, helpText, initial);
    // Any result other than Accepted, whether from Cancel or from closing the dialog otherwise,
    // yields no time.
    if (co_await picker->run() != QDialog::Accepted)
        co_return std::nullopt;
    co_return picker->time();
}

TimePickerDialog::TimePickerDialog(QWidget *parent, const QString &helpText, QTime initial)
    : OverlayDialog(parent, maximumWidth, true)
    , _edit(new QTimeEdit(QTime(initial.hour(), initial.minute())))
{
    setObjectName(QStringLiteral("timePicker"));
    _edit->setObjectName(QStringLiteral("timePickerEdit"));
    _edit->setDisplayFormat(QStringLiteral("HH:mm"));
    // Arrow-key steps inside a section go round past its ends instead of stopping there.
    _edit->setWrapping(true);
    _edit->setAlignment(Qt::AlignCenter);
    _edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    _edit->setAccessibleName(helpText);
    _edit->setMinimumHeight(64);
    QFont big = _edit->font();
    big.setPixelSize(36);
    big.setWeight(QFont::DemiBold);
    _edit->setFont(big);

    auto *steppers = new QHBoxLayout;
    steppers->addWidget(
        _stepper(QStringLiteral("Hour"), QStringLiteral("Stunde"), 60, kMinutesPerDay));
    steppers->addWidget(_edit, 1);
    steppers->addWidget(_stepper(QStringLiteral("Minute"), QStringLiteral("Minute"), 1, 60));

    QPushButton *cancel = PanelParts::button(
        QStringLiteral("Abbrechen"), QStringLiteral("timePickerCancel"), QStringLiteral("text"));
    QPushButton *confirm = PanelParts::button(
        QStringLiteral("OK"), QStringLiteral("timePickerConfirm"), QStringLiteral("filled"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);

    QVBoxLayout *content = cardLayout();
    content->addWidget(heading(helpText, QStringLiteral("timePickerTitle"), 18));
    content->addLayout(steppers);
    content->addSpacing(8);
    content->addLayout(PanelParts::actionRow({ cancel, confirm }));

    // With the edit as focus proxy, focusing the dialog focuses the edit, so typing goes straight
    // into the time.
    setFocusProxy(_edit);
    _edit->setFocus();
}

QTime TimePickerDialog::time() const
{
    const QTime time = _edit->time();
    // Rebuilt from hour and minute, so seconds never reach the caller.
    return { time.hour(), time.minute() };
}

void TimePickerDialog::keyPressEvent(QKeyEvent *event)
{
    // The field has taken the typed time in before it passed Enter on.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter confirms only from the edit; elsewhere, for example on a focused button, the base
    // class handles it.
    if (enter && focusWidget() == _edit) {
        event->accept();
        accept();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

QWidget *TimePickerDialog::_stepper(
    const QString &name, const QString &caption, int minutes, int wrap)
{
    auto *column = new QWidget;
    auto *layout = new QGridLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QPushButton *up = stepButton(QStringLiteral("+"), QStringLiteral("timePicker%1Up").arg(name),
        QStringLiteral("%1 vor").arg(caption));
    QPushButton *down = stepButton(QString(QChar(0x2212)),
        QStringLiteral("timePicker%1Down").arg(name), QStringLiteral("%1 zurück").arg(caption));
    auto *label = new QLabel(caption);
    label->setProperty("muted", true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(up, 0, 0);
    layout->addWidget(label, 1, 0);
    layout->addWidget(down, 2, 0);

    // Hours wrap round the day, minutes round the hour without moving it.
    const auto step = [this, minutes, wrap](int direction) {
        const QTime now = _edit->time();
        const int total = now.hour() * 60 + now.minute();
        // unit is the start of the block the step must stay in: 0 for the hour stepper (wrap
        // 1440), the full hour for the minute stepper (wrap 60).
        const int unit = total / wrap * wrap;
        // The second modulo turns a negative remainder positive. For the minute stepper going down
        // at 10:00: total 600, unit 600, (0 - 1) % 60 = -1, (-1 + 60) % 60 = 59, giving 10:59. For
        // the hour stepper going up at 23:30: total 1410, unit 0, 1470 % 1440 = 30, giving 00:30.
        const int moved = unit + ((total - unit + direction * minutes) % wrap + wrap) % wrap;
        _edit->setTime(QTime(moved / 60, moved % 60));
    };
    connect(up, &QPushButton::clicked, this, [step] { step(1); });
    connect(down, &QPushButton::clicked, this, [step] { step(-1); });
    return column;
}
