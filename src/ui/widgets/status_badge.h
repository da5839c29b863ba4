#pragma once

#include "ui/widgets/tinted_box.h"

#include <QString>

class QLabel;

/// A small pill in the header that tells about a state of the terminal (bookings waiting,
/// a clock that deviates). Its tooltip explains it.
class StatusBadge : public TintedBox
{
    Q_OBJECT

public:
    StatusBadge(
        const QString &iconName, const QColor &color, bool compact, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const;

private:
    QLabel *_icon;
    QLabel *_label;
};
