#pragma once

#include "ui/widgets/tinted_box.h"

class QLabel;

/// The day's hours against the target, shown for a moment under the message of a "Geht".
class DayBalanceLine : public TintedBox
{
    Q_OBJECT

public:
    explicit DayBalanceLine(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _applyColors();

    QLabel *_icon;
    QLabel *_text;
};
