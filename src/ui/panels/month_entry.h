#pragma once

#include <QDate>
#include <QPushButton>

/// One month of the month list: its name and year, marked when it is the month shown.
class MonthEntry : public QPushButton
{
    Q_OBJECT

public:
    MonthEntry(QDate month, bool current, QWidget *parent = nullptr);

    QDate month() const { return _month; }

private:
    QDate _month;
};
