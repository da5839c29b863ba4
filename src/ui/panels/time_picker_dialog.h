#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QString>
#include <QTime>

#include <optional>

class QTimeEdit;

/// Asks for a time of day in 24-hour form: the hours and minutes can be typed (Tab moves
/// from hours to minutes, Enter confirms) or stepped with large buttons. A tap outside
/// closes it without a time.
class TimePickerDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 400;

    /// The chosen time (hours and minutes), none when cancelled.
    static QCoro::Task<std::optional<QTime>> ask(QWidget *parent, QString helpText, QTime initial);

    TimePickerDialog(QWidget *parent, const QString &helpText, QTime initial);

    QTime time() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *_stepper(const QString &name, const QString &caption, int minutes, int wrap);

    QTimeEdit *_edit;
};
