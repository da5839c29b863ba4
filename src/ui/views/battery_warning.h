#pragma once

#include "ui/widgets/tinted_box.h"

#include <optional>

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

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *_icon;
    QLabel *_text;
    std::optional<int> _level;
    bool _compact = false;
};
