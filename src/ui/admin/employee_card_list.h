#pragma once

#include "api/employee_summary.h"

#include <QList>
#include <QScrollArea>

class EmployeeRoster;
class QVBoxLayout;

/// The employee list in the phone layout: one card per employee with the staff number, the
/// name, the login name, the presence and the balance, under each other.
class EmployeeCardList : public QScrollArea
{
    Q_OBJECT

public:
    explicit EmployeeCardList(QWidget *parent = nullptr);

    void showRows(const QList<EmployeeSummary> &rows, const EmployeeRoster &roster);

private:
    QWidget *_card(const EmployeeSummary &employee, const EmployeeRoster &roster) const;

    QVBoxLayout *_column;
};
