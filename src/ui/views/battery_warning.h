#pragma once

#include "ui/widgets/tinted_box.h"

class QLabel;

/// "Akku {level} % — bitte das Terminal ans Netz.", shown on the number entry while the
/// terminal runs low on battery.
class BatteryWarning : public TintedBox
{
    Q_OBJECT

public:
    explicit BatteryWarning(QWidget *parent = nullptr);

    void setLevel(int level, bool compact);
    QString text() const;

private:
    QLabel *_icon;
    QLabel *_text;
};
