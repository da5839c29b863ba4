#pragma once

#include "services/hour_sums.h"

#include <QFrame>

/// The month's figures on a raised box: worked, due and balance, and leave and sick hours
/// when there are any.
class MonthSums : public QFrame
{
    Q_OBJECT

public:
    explicit MonthSums(const HourSums &sums, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
