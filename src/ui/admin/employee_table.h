#pragma once

#include "api/employee_summary.h"
#include "services/employee_sort_column.h"

#include <QList>
#include <QTableWidget>

class EmployeeRoster;

/// The employee list as a table: staff number, name, login name, presence, last stamp,
/// today's hours and balance, and where tokens can be written a button per row for it. A tap
/// on a sortable column's header asks for that order; the arrow marks the current one.
class EmployeeTable : public QTableWidget
{
    Q_OBJECT

public:
    enum Column { number, name, loginName, status, lastStamp, today, overtime, badge };

    explicit EmployeeTable(QWidget *parent = nullptr);

    /// Adds or removes the column with "NFC-Token beschreiben".
    void setWritable(bool writable);
    bool writable() const { return _writable; }
    /// Shows these rows with the statuses the roster has for them, in its sort order.
    void showRows(const QList<EmployeeSummary> &rows, const EmployeeRoster &roster);

Q_SIGNALS:
    void sortRequested(EmployeeSortColumn column);
    /// "NFC-Token beschreiben" in the row of the employee with that server number.
    void writeRequested(const QString &userNr);

private:
    void _showSortArrow();
    QTableWidgetItem *_cell(const QString &text, bool numeric) const;

    bool _writable = false;
    EmployeeSortColumn _sortColumn = EmployeeSortColumn::staffNumber;
    bool _ascending = true;
};
